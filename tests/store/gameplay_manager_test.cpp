/*
 * Loads a level scene and checks which cannon the GameplayManager places for the stored index. The
 * table covers valid and invalid indices and both creation orders, since the placer may exist
 * before the cannons it needs.
 */
#include "store/gameplay_manager.hpp"

#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "store_fixture.hpp"

namespace store {
namespace {

using runner::GameManager;

// A level scene: the placer created before or after the GameManager and its cannons.
void addLevel(testing::StoreFixture& f, bool placerFirst, GameplayManager*& placer) {
    // The builder keeps references to the caller's variables, so the scene may be loaded only
    // while they are alive. It runs inside loadNow, and the step after that gives the placer its
    // first frame.
    f.engine.scenes().add("Level", [&f, placerFirst, &placer](platform::Engine& e) {
        if (placerFirst) placer = &e.createObject("Gameplay").addComponent<GameplayManager>();
        f.addCannons({0, 10, 20, 30});
        if (!placerFirst) placer = &e.createObject("Gameplay").addComponent<GameplayManager>();
    });
    f.engine.scenes().loadNow("Level");
    f.step();
}

TEST(GameplayManagerTest, PlacesTheEquippedCannonWithItsTemplatePlacement) {
    struct Case {
        int stored;  // -1: no record
        bool placerFirst;
        const char* expected;  // nullptr: nothing placed
    };
    // The level has cannons 0 to 3, so 4 is just past the end and -7 is below it; both must warn
    // once and place nothing.
    const Case cases[] = {
        {-1, false, "Buyable_0"}, {-1, true, "Buyable_0"}, {2, false, "Buyable_2"},
        {3, true, "Buyable_3"},   {4, false, nullptr},     {-7, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        testing::StoreFixture f;
        if (c.stored != -1) GameManager::CANNON_INDEX_CHECK = c.stored;
        GameplayManager* placer = nullptr;
        platform::LogCapture log;
        addLevel(f, c.placerFirst, placer);
        platform::GameObject* cannon = placer->placedCannon.get();
        if (!c.expected) {
            EXPECT_EQ(cannon, nullptr);
            EXPECT_EQ(log.count(platform::LogLevel::Warning), 1u);
            continue;
        }
        ASSERT_NE(cannon, nullptr);
        EXPECT_TRUE(cannon->name().starts_with(c.expected)) << cannon->name();
        EXPECT_FALSE(cannon->isTemplate());
        // Adding 8 skips the characters of "Buyable_" and leaves the number: "Buyable_2" gives 2,
        // the index of the template whose position the copy must share.
        EXPECT_EQ(cannon->transform().position(), f.cannons->cannonTemplates[std::stoi(c.expected + 8)]->transform().position());
    }
}

}  // namespace
}  // namespace store
