// The level selection: levels 1-500, locked beyond the highest level reached, a press
// stores the level and opens the level scene; a level scene raises the record.
#include "runner/level_selection.hpp"

#include <gtest/gtest.h>

#include "platform/ui/button.hpp"
#include "runner/level_progress.hpp"
#include "tests/runner/level_fixture.hpp"

using namespace platform;
using runner::testing::LevelWorld;

namespace {

TEST(LevelSelectionTest, GridOfFiveHundredLockedBeyondTheHighestLevelReached) {
    LevelWorld w;
    w.load(7);  // entering level 7 records it
    EXPECT_EQ(runner::highestLevelReached(w.engine), 7);
    w.load(3);
    EXPECT_EQ(runner::highestLevelReached(w.engine), 7) << "never lowered";

    w.engine.scenes().loadNow("LevelSelection");
    w.steps(1);
    Button* seven = w.engine.find("Level 7")->getComponent<Button>();
    Button* eight = w.engine.find("Level 8")->getComponent<Button>();
    ASSERT_NE(w.engine.find("Level 500"), nullptr);
    EXPECT_EQ(w.engine.find("Level 501"), nullptr);
    EXPECT_TRUE(seven->interactable);
    EXPECT_FALSE(eight->interactable);

    auto* selection = w.engine.findObjectOfType<runner::LevelSelection>();
    selection->SelectLevel(8);  // locked
    EXPECT_FALSE(w.engine.scenes().loadPending());
    seven->press();
    EXPECT_EQ(w.engine.prefs().getInt("ItsLeveln"), 7);
    w.steps(1);
    EXPECT_EQ(w.engine.scenes().activeName(), "Level");
}

}  // namespace
