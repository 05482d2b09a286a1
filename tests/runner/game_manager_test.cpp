/*
 * Drives GameManager through a real engine and compares its static properties with the settings
 * store behind them. The properties also work while no manager exists, so several tests write the
 * store first and add a manager afterwards. Adding one is not enough to see its effects: the tests
 * step a frame before they look at the defaults or at who holds the instance slot. That slot is
 * class-wide and outlives each test's engine, so the fixture clears it on both sides of a test.
 */
#include "runner/game_manager.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/storage/settings_store.hpp"

namespace runner {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

class GameManagerTest : public testing::Test {
protected:
    void SetUp() override { GameManager::instance.reset(); }
    void TearDown() override { GameManager::instance.reset(); }

    // The returned reference lasts only as long as the component: a manager that finds the slot
    // taken is gone after the next frame.
    GameManager& addManager(const std::string& name = "GM") {
        return engine_.createObject(name).addComponent<GameManager>();
    }
    platform::SettingsStore& prefs() { return engine_.prefs(); }

    platform::Engine engine_;
};

TEST_F(GameManagerTest, FreshStoreGetsTheFirstLaunchDefaultsOnTheFirstFrame) {
    addManager();
    engine_.step(kFrame);

    EXPECT_EQ(GameManager::CoinCount, 0);
    EXPECT_EQ(GameManager::Buyable_0_Check, 1);
    EXPECT_EQ(GameManager::Buyable_57_Check, 0);
    EXPECT_EQ(GameManager::CANNON_INDEX_CHECK, 0);
    // CANNON_INDEX_CHECK reads 0 here without a stored entry, so only hasKey can tell a default
    // that was written from a key that is absent.
    EXPECT_FALSE(prefs().hasKey("Cannon Index"));
    EXPECT_TRUE(prefs().hasKey("HasPlayedBefore"));
    EXPECT_TRUE(prefs().hasKey("Buyable_110"));
    // The total adds up as Buyable_0 to Buyable_110 (111 keys) plus HasPlayedBefore and CoinCount.
    EXPECT_EQ(prefs().entries().size(), 113u);
}

TEST_F(GameManagerTest, EveryPropertyReadsAndWritesExactlyItsOwnKey) {
    EXPECT_EQ(GameManager::Buyable_42, "Buyable_42");
    EXPECT_EQ(GameManager::CANNON_INDEX, "Cannon Index");
    for (int n = 0; n < GameManager::kCannonCount; ++n) {
        const StoredInt* check = GameManager::buyableCheck(n);
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(check->key(), "Buyable_" + std::to_string(n));
        *check = n + 1000;  // an unusual value is stored as written
    }
    // Read back in a second loop, after all the writes: if property 8 wrote to the key of 7,
    // Buyable_7 would now hold 1008 instead of 1007.
    for (int n = 0; n < GameManager::kCannonCount; ++n)
        EXPECT_EQ(prefs().getInt("Buyable_" + std::to_string(n)), n + 1000) << n;
    EXPECT_EQ(GameManager::Buyable_7_Check, 1007);

    GameManager::CoinCount = -5;  // stored unchanged, even when negative
    GameManager::CANNON_INDEX_CHECK = 9;
    EXPECT_EQ(prefs().getInt("CoinCount"), -5);
    EXPECT_EQ(prefs().getInt("Cannon Index"), 9);

    // Nothing is cached: a write straight to the store is seen by the next read.
    prefs().setInt("CoinCount", 77);
    EXPECT_EQ(GameManager::CoinCount, 77);

    platform::LogCapture log;
    // Valid indices run from 0 to 110; one step outside at either end gives null and one warning,
    // hence two in all.
    EXPECT_EQ(GameManager::buyableCheck(-1), nullptr);
    EXPECT_EQ(GameManager::buyableCheck(111), nullptr);
    EXPECT_EQ(log.count(platform::LogLevel::Warning), 2u);
}

TEST_F(GameManagerTest, CoinAdditionsSaturateAtTheIntegerLimits) {
    struct Case {
        // The start is 32 bits wide and the delta 64, so kMax plus the largest delta overflows
        // even 64-bit arithmetic and still has to end at kMax.
        std::int32_t start;
        std::int64_t delta;
        std::int32_t expected;
    };
    const Case cases[] = {
        {10, 5, 15},
        {kMax - 1, 1, kMax},
        {kMax, 100, kMax},
        {kMax, std::numeric_limits<std::int64_t>::max(), kMax},
        {5, -10, -5},
        {kMin + 1, -100, kMin},
        {kMin, std::numeric_limits<std::int64_t>::min(), kMin},
    };
    for (const Case& c : cases) {
        GameManager::CoinCount = c.start;
        GameManager::CoinCount += c.delta;
        EXPECT_EQ(GameManager::CoinCount, c.expected) << c.start << " + " << c.delta;
    }
    GameManager::CoinCount = kMin;
    // Subtraction needs the same care: kMin minus the largest 64-bit value lies below the 64-bit
    // range, and the result stays at kMin.
    GameManager::CoinCount -= std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(GameManager::CoinCount, kMin);
}

TEST_F(GameManagerTest, ALaterLaunchRewritesNothing) {
    // The value is 0 on purpose: the presence of the key marks an earlier launch, not what it
    // holds.
    prefs().setInt("HasPlayedBefore", 0);
    GameManager::CoinCount = 250;
    GameManager::Buyable_3_Check = 1;
    GameManager::CANNON_INDEX_CHECK = 3;
    GameManager::Buyable_0_Check = 0;  // even an odd record survives

    addManager();
    engine_.step(kFrame);

    EXPECT_EQ(GameManager::CoinCount, 250);
    EXPECT_EQ(GameManager::Buyable_3_Check, 1);
    EXPECT_EQ(GameManager::Buyable_0_Check, 0);
    EXPECT_EQ(GameManager::CANNON_INDEX_CHECK, 3);
    // Buyable_4 was not written above, so its absence shows that the defaults were not filled in
    // around the existing records.
    EXPECT_FALSE(prefs().hasKey("Buyable_4"));
}

TEST_F(GameManagerTest, ResetClearsEveryKeyAndTheNextSceneRestoresOnlyTheDefaults) {
    auto& scenes = engine_.scenes();
    scenes.add("Level", [](platform::Engine& e) { e.createObject("GM").addComponent<GameManager>(); });
    scenes.loadNow("Level");
    engine_.step(kFrame);
    GameManager::CoinCount = 900;
    prefs().setInt("ItsLeveln", 12);
    prefs().setInt("HighScore", 40);
    prefs().setString("other", "text");

    // The instance is set only after the frame stepped above. The reset empties the whole store,
    // including keys GameManager has no property for, and the defaults come back with the manager
    // of the next scene.
    GameManager::instance->ResetValues();
    EXPECT_TRUE(prefs().entries().empty());

    scenes.loadNow("Level");
    engine_.step(kFrame);
    EXPECT_FALSE(prefs().hasKey("ItsLeveln"));
    EXPECT_FALSE(prefs().hasKey("HighScore"));
    EXPECT_FALSE(prefs().hasKey("other"));
    EXPECT_EQ(GameManager::CoinCount, 0);
    EXPECT_EQ(GameManager::Buyable_0_Check, 1);
    EXPECT_EQ(prefs().entries().size(), 113u);
}

TEST_F(GameManagerTest, ASecondManagerDestroysItsOwnObjectAndTheNextSceneTakesTheSlot) {
    auto& first = addManager("GM 1");
    auto& second = addManager("GM 2");
    // Taken before the step, because the second object is destroyed during it and its plain
    // reference must not be used afterwards.
    platform::Ref<platform::GameObject> firstObject = first.gameObject().ref();
    platform::Ref<platform::GameObject> secondObject = second.gameObject().ref();
    engine_.step(kFrame);

    EXPECT_EQ(GameManager::instance.get(), &first);
    EXPECT_TRUE(firstObject.alive());
    EXPECT_FALSE(secondObject.alive());

    // Once its scene is gone the old manager is no longer live.
    engine_.unloadSceneObjectsNow();
    EXPECT_FALSE(GameManager::instance.alive());
    auto& next = addManager("GM 3");
    engine_.step(kFrame);
    EXPECT_EQ(GameManager::instance.get(), &next);
}

}  // namespace
}  // namespace runner
