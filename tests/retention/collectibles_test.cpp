/*
 * Checks how counted actions turn into unlocked cards. An action that counts raises a number kept
 * in the preferences; when it reaches the current interval, a card is unlocked, saved to
 * UnlockedCollectibles.txt and announced to listeners, and the count starts over. The interval is
 * drawn between a minimum and a maximum if random is set, and cards come in configured or random
 * order, with the random choices following the launch seed.
 */
#include "retention/collectibles.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/storage/settings_store.hpp"
#include "tests/retention/kit_fixture.hpp"

namespace retention {
namespace {

using platform::LogCapture;
using platform::LogLevel;

class CollectiblesTest : public testing_kit::KitTest {
protected:
    // Cards a..e; `flagged` ones are marked unlocked in the configuration.
    void launchCards(int minInterval, int maxInterval, bool random = false, int sequence = Collectibles::ARRAY_SEQ,
                     bool levelUp = true, std::vector<std::string> flagged = {}) {
        launchKit([&](KitSettings& k) {
            auto& c = k.collectibles;
            c.useCollectibles = true;
            c.levelUp = levelUp;
            // These two built-in switches stay on; only levelUp varies between tests.
            c.achievementUnlock = c.challengeComplete = true;
            c.random = random;
            c.minInterval = minInterval;
            c.maxInterval = maxInterval;
            c.unlockSequence = sequence;
            for (const char* id : {"a", "b", "c", "d", "e"}) {
                auto card = std::make_shared<Collectible>();
                card->id = id;
                card->unlocked = std::find(flagged.begin(), flagged.end(), id) != flagged.end();
                c.collectibels.push_back(card);
            }
        });
        // Added after the launch, so unlockedEvents holds what the test's own calls unlock, in
        // order.
        Collectibles::AddOnCollectibleUnlockListener([this](const std::string& id) { unlockedEvents.push_back(id); });
    }
    // Actions counted since the last unlock, read straight from the preferences.
    int count() { return engine_->prefs().getInt("COLLECTIBLE_COUNT"); }
    std::vector<std::string> unlockedEvents;
};

TEST_F(CollectiblesTest, TheThirdActionUnlocksWithAnIntervalOfThree) {
    // With both bounds at 3, even a random draw can only give 3.
    launchCards(3, 3, true);
    Collectibles::UnlockAction("jump");
    Collectibles::UnlockAction("jump");
    EXPECT_EQ(count(), 2);
    EXPECT_TRUE(unlockedEvents.empty());
    Collectibles::UnlockAction("jump");
    EXPECT_EQ(unlockedEvents, std::vector<std::string>{"a"});
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(engine_->prefs().getInt("COLLECTIBLE_INTERVAL"), 3);
    EXPECT_EQ(file("UnlockedCollectibles.txt"), "[\"a\"]\n");
}

TEST_F(CollectiblesTest, SwitchedOffBuiltInActionsDoNotCountButOwnActionsDo) {
    launchCards(1, 1, false, Collectibles::ARRAY_SEQ, /*levelUp=*/false);
    Collectibles::UnlockAction(Collectibles::LevelUp);
    // At an interval of 1, a count of 0 would also fit an action that unlocked a card and reset
    // it, so the empty event list is what tells the two apart.
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(unlockedEvents.empty());
    // Daily challenges are switched on here and "custom" has no switch, so each of these two
    // actions unlocks a card.
    Collectibles::UnlockAction(Collectibles::DailyChallenge);
    Collectibles::UnlockAction("custom");
    EXPECT_EQ(unlockedEvents, (std::vector<std::string>{"a", "b"}));
}

TEST_F(CollectiblesTest, InOrderUnlocksSkipSavedCardsAndStopWhenAllAreUnlocked) {
    // Written before the launch, because the saved list is read at the start.
    writeFile("UnlockedCollectibles.txt", "[\"b\",\"d\"]");
    // An interval of 0 behaves like 1: each action unlocks a card.
    launchCards(0, 0);
    EXPECT_EQ(Collectibles::GetLockedCollectibles(), (std::vector<std::string>{"a", "c", "e"}));
    for (int i = 0; i < 3; ++i) Collectibles::UnlockAction("x");
    EXPECT_EQ(unlockedEvents, (std::vector<std::string>{"a", "c", "e"}));
    EXPECT_EQ(file("UnlockedCollectibles.txt"), "[\"b\",\"d\",\"a\",\"c\",\"e\"]\n");
    LogCapture log;
    Collectibles::UnlockAction("x");
    EXPECT_TRUE(log.contains(LogLevel::Info, "All Collectibles Unlocked!"));
    EXPECT_EQ(count(), 0);
}

TEST_F(CollectiblesTest, AFreshInstallSeedsOnlyTheFirstFlaggedCard) {
    // Seeding goes by card order: b is the first flagged card, so c stays locked despite its flag.
    launchCards(1, 1, false, Collectibles::ARRAY_SEQ, true, {"b", "c"});
    EXPECT_EQ(Collectibles::GetUnlockedCollectibles(), std::vector<std::string>{"b"});
    EXPECT_EQ(file("UnlockedCollectibles.txt"), "[\"b\"]\n");
}

TEST_F(CollectiblesTest, RandomUnlocksAndIntervalsRepeatWithTheSeed) {
    auto run = [this](uint64_t seed) {
        resetKitStatics();
        // Cards saved by an earlier run would leave fewer to unlock and change the outcome.
        std::filesystem::remove(dir_ / "UnlockedCollectibles.txt");
        launchKit(
            [](KitSettings& k) {
                auto& c = k.collectibles;
                c.useCollectibles = true;
                c.random = true;
                c.minInterval = 1;
                c.maxInterval = 3;
                c.unlockSequence = Collectibles::RANDOM_SEQ;
                for (const char* id : {"a", "b", "c", "d", "e"}) {
                    auto card = std::make_shared<Collectible>();
                    card->id = id;
                    c.collectibels.push_back(card);
                }
            },
            2, seed);
        // A count or interval left by an earlier run would shift the first unlock, so the actions
        // below start from empty preferences.
        engine_->prefs().deleteAll();
        std::vector<int> intervals;
        // Five cards at the longest interval of 3 take 15 actions, so every run ends with all
        // cards unlocked.
        for (int i = 0; i < 15; ++i) {
            Collectibles::UnlockAction("x");
            intervals.push_back(engine_->prefs().getInt("COLLECTIBLE_INTERVAL"));
        }
        for (int v : intervals) EXPECT_TRUE(v >= 1 && v <= 3) << v;
        return std::make_pair(Collectibles::GetUnlockedCollectibles(), intervals);
    };
    const auto first = run(11);
    // Compares both the unlock order and the interval seen after each action.
    EXPECT_EQ(first, run(11));
    EXPECT_EQ(first.first.size(), 5u);

    // Across seeds the draws really vary: every interval from 1 to 3 (both ends) comes up, and
    // the unlock orders differ and are not all the configured order.
    std::set<int> intervals;
    std::set<std::vector<std::string>> orders;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        const auto [order, drawn] = run(seed);
        intervals.insert(drawn.begin(), drawn.end());
        orders.insert(order);
    }
    EXPECT_EQ(intervals, (std::set<int>{1, 2, 3}));
    EXPECT_GE(orders.size(), 4u);
    // Something must remain once the configured order is taken out, which shows that at least one
    // seed shuffled the cards.
    orders.erase({"a", "b", "c", "d", "e"});
    EXPECT_FALSE(orders.empty());
}

TEST_F(CollectiblesTest, UnknownAndRepeatedUnlocksAreRefused) {
    launchCards(1, 1);
    LogCapture log;
    Collectibles::UnlockCollectible("zzz");
    EXPECT_TRUE(log.contains(LogLevel::Error, "Key Not Found!"));
    Collectibles::UnlockCollectible("c");
    // The repeat is logged and announces nothing, so c appears once below.
    Collectibles::UnlockCollectible("c");
    EXPECT_TRUE(log.contains(LogLevel::Info, "Already Unlocked!"));
    EXPECT_EQ(unlockedEvents, std::vector<std::string>{"c"});
    EXPECT_EQ(Collectibles::GetLockedCollectibles(), (std::vector<std::string>{"a", "b", "d", "e"}));
}

}  // namespace
}  // namespace retention
