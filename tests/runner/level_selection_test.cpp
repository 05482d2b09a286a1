// The level selection: levels 1-500, locked beyond the highest level reached (with a lock
// and a tap that says what opens them), a press stores the level and opens the level scene;
// a level scene raises the record.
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
    auto lockShown = [&](const char* level) {
        for (const Ref<GameObject>& c : w.engine.find(level)->transform().children())
            if (c->name() == "Lock") return c->activeSelf();
        return false;
    };
    EXPECT_FALSE(lockShown("Level 7"));
    EXPECT_TRUE(lockShown("Level 8"));

    auto* selection = w.engine.findObjectOfType<runner::LevelSelection>();
    int lockedLevel = 0, reached = 0;
    selection->onLocked = [&](int level, int r) {
        lockedLevel = level;
        reached = r;
    };
    eight->press();  // locked: answers, but opens nothing
    EXPECT_EQ(lockedLevel, 8);
    EXPECT_EQ(reached, 7);
    EXPECT_FALSE(w.engine.scenes().loadPending());
    EXPECT_NE(w.engine.prefs().getInt("ItsLeveln"), 8);
    seven->press();
    EXPECT_EQ(w.engine.prefs().getInt("ItsLeveln"), 7);
    w.steps(1);
    EXPECT_EQ(w.engine.scenes().activeName(), "Level");
}

}  // namespace
