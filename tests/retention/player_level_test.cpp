/*
 * Checks the XP arithmetic: the goal for each level, the surplus kept after a level-up, and the
 * stops at both ends of the int range. The goal function is tested alone, while the other tests
 * use a running kit and compare returned values with those in the settings store.
 */
#include "retention/player_level.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "platform/core/log.hpp"
#include "platform/storage/settings_store.hpp"
#include "retention/collectibles.hpp"
#include "tests/retention/kit_fixture.hpp"

namespace retention {
namespace {

TEST(PlayerLevelThresholdTest, LinearInTheLevelRoundedHalfToEven) {
    struct Case {
        int level, first;
        float multiplier;
        int expected;
    };
    // Level 1 needs the first value, and later levels need first x multiplier x (level - 1), so
    // level 4 gives 100 x 1.5 x 3 = 450. Halves go to the even neighbour: 7.5 becomes 8, but 2.5
    // becomes 2.
    const Case cases[] = {
        {1, 100, 1.5f, 100}, {2, 100, 1.5f, 150}, {3, 100, 1.5f, 300}, {4, 100, 1.5f, 450}, {5, 100, 1.5f, 600},
        {2, 5, 1.5f, 8},     {2, 5, 0.5f, 2},     {3, 5, 0.5f, 5},     {2, 100, 0.5f, 50},  {2, 3, 2.5f, 8},
        // beyond the int range the goal stops at its end
        {100000, 100, 1e6f, 2147483647}, {2147483647, 2147483647, 1.5f, 2147483647}, {2, -2147483647, 1e6f, -2147483647 - 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerLevel::LevelThreshold(c.level, c.first, c.multiplier), c.expected)
            << "level " << c.level << ", " << c.first << " x " << c.multiplier;
}

class PlayerLevelTest : public testing_kit::KitTest {
protected:
    // A second call within a test restarts the kit on the same folder, which is how persistence is
    // checked.
    void launchLevels() {
        launchKit([](KitSettings& k) {
            k.playerLevel = {true, 100, 1.5f};
            k.collectibles.useCollectibles = true;
            k.collectibles.levelUp = true;
            auto card = std::make_shared<Collectible>();
            card->id = "card";
            k.collectibles.collectibels = {card};
        });
    }
};

TEST_F(PlayerLevelTest, OneLevelPerGainAndTheSurplusStays) {
    launchLevels();
    LevelInfo fresh = PlayerLevel::GetLevelInfo();
    EXPECT_EQ(fresh.playerLevel(), 1);
    EXPECT_EQ(fresh.currentXp(), 0);
    EXPECT_EQ(fresh.nextLevelXP(), 100);

    std::vector<LevelInfo> heard;
    PlayerLevel::AddOnXpChangeListener([&](const LevelInfo& li) { heard.push_back(li); });
    // 350 - 100 leaves 250, above the new goal of 150, but one call raises one level at most.
    const LevelInfo up = PlayerLevel::AddXP(350);
    EXPECT_EQ(up.playerLevel(), 2);
    EXPECT_EQ(up.currentXp(), 250);
    EXPECT_EQ(up.nextLevelXP(), 150);
    EXPECT_TRUE(up.levelUp());
    EXPECT_EQ(up.oldXP(), 0);
    EXPECT_EQ(up.xpGained(), 350);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(Collectibles::GetUnlockedCollectibles(), std::vector<std::string>{"card"});  // "level_up" counted

    // A gain of 0 still runs the level check: 250 - 150 leaves 100 at level 3.
    const LevelInfo next = PlayerLevel::AddXP(0);  // the surplus already covers level 2
    EXPECT_EQ(next.playerLevel(), 3);
    EXPECT_EQ(next.currentXp(), 100);

    launchLevels();  // persisted
    EXPECT_EQ(PlayerLevel::GetLevelInfo().playerLevel(), 3);
    EXPECT_EQ(PlayerLevel::GetLevelInfo().currentXp(), 100);
    EXPECT_EQ(PlayerLevel::GetLevelInfo().nextLevelXP(), 300);
    // A loss can take XP below zero, 100 - 150 = -50, without lowering the level.
    const LevelInfo small = PlayerLevel::AddXP(-150);
    EXPECT_FALSE(small.levelUp());
    EXPECT_EQ(small.oldXP(), 100);
    EXPECT_EQ(small.currentXp(), -50);
}

// XP stops at the ends of its 32-bit range instead of wrapping round to a negative count.
TEST_F(PlayerLevelTest, HugeGainsSaturate) {
    launchLevels();
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    PlayerLevel::AddXP(kMax);  // level 2 with kMax - 100 left
    // The sum is capped at kMax before the goal of 150 is taken off, hence kMax - 150.
    const LevelInfo second = PlayerLevel::AddXP(kMax);
    EXPECT_EQ(second.playerLevel(), 3);
    EXPECT_EQ(second.currentXp(), kMax - 150);
    EXPECT_EQ(engine_->prefs().getInt("PLAYER_XP", 0), kMax - 150);
    // This brings XP to -151, so the next call would pass kMin and must stop there.
    PlayerLevel::AddXP(kMin);
    const LevelInfo low = PlayerLevel::AddXP(kMin);
    EXPECT_EQ(low.currentXp(), kMin);
    EXPECT_EQ(engine_->prefs().getInt("PLAYER_XP", 0), kMin);
}

TEST_F(PlayerLevelTest, StoredExtremesSaturateInsteadOfWrapping) {
    launch();
    engine_->prefs().setInt("PLAYER_LEVEL", 2147483647);
    engine_->prefs().setInt("PLAYER_XP", 2147483647 - 10);
    launchLevels();
    ASSERT_EQ(PlayerLevel::GetLevelInfo().nextLevelXP(), 2147483647);
    // The sum stops at the maximum, which equals the goal, so 0 is left and the level cannot rise
    // further.
    const LevelInfo up = PlayerLevel::AddXP(2147483647);
    EXPECT_EQ(up.playerLevel(), 2147483647);
    EXPECT_EQ(up.currentXp(), 0);
}

TEST_F(PlayerLevelTest, WithoutTheServiceCallsOnlyLog) {
    launchKit([](KitSettings& k) { k.playerLevel.usePlayerLevel = false; });
    platform::LogCapture log;
    // Level 0 marks the empty result, since a running service starts at 1.
    EXPECT_EQ(PlayerLevel::AddXP(10).playerLevel(), 0);
    EXPECT_TRUE(log.contains(platform::LogLevel::Error, "Enable Player Level in the inspector"));
    EXPECT_FALSE(engine_->prefs().hasKey("PLAYER_XP"));
}

}  // namespace
}  // namespace retention
