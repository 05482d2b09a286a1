/*
 * Checks when a daily reward falls due, how its kind and quantity are rolled, and what claiming it
 * pays. The settings function supplies a common configuration that tests use as it is or adjust
 * before launchKit starts the engine. Due dates are tested by moving the clock between launches,
 * while the rules for rolling are tested by calling GenerateReward many times on the running
 * instance.
 */
#include "retention/daily_rewards.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/core/log.hpp"
#include "platform/storage/settings_store.hpp"
#include "retention/character_selection.hpp"
#include "retention/currency_manager.hpp"
#include "tests/retention/kit_fixture.hpp"

namespace retention {
namespace {

using platform::LogCapture;
using platform::LogLevel;

class DailyRewardsTest : public testing_kit::KitTest {
protected:
    // Currency 70 (coins 10..100 in fives, weight 3; gems exactly 5, weight 1), characters 30.
    std::function<void(KitSettings&)> settings(bool lockedCharacter = true) {
        return [lockedCharacter](KitSettings& k) {
            k.currency.currencies = {testing_kit::currency("coins"), testing_kit::currency("gems")};
            auto& d = k.dailyReward;
            d.useDailyReward = true;
            d.currency = true;
            d.currencyRewardPerc = 70;
            d.character = true;
            d.characterRewardPerc = 30;
            // The values are id, weight, whether to draw, minimum, maximum and multiple. Without
            // drawing, the minimum is the fixed quantity, so gems give 5 and ignore the 50.
            d.currencyRewards = {std::make_shared<DailyRewardProps::Currency>(
                                     DailyRewardProps::Currency{"coins", 3, true, 10, 100, 5}),
                                 std::make_shared<DailyRewardProps::Currency>(
                                     DailyRewardProps::Currency{"gems", 1, false, 5, 50, 1})};
            k.characterSelection.useMultipleCharacters = true;
            auto a = std::make_shared<Character>();
            a->characterId = "A";
            a->unlocked = true;
            k.characterSelection.characters = {a};
            if (lockedCharacter) {
                // B stays locked and is therefore the one character that can be won; A is already
                // unlocked.
                auto b = std::make_shared<Character>();
                b->characterId = "B";
                k.characterSelection.characters.push_back(b);
            }
        };
    }
    // Valid after a launch, since it dereferences the current instance.
    DailyRewards& rewards() { return *DailyRewards::instance; }
};

TEST_F(DailyRewardsTest, ARewardIsDueOncePerDayOfElapsedSeconds) {
    int heard = 0;
    // One frame runs before the listener is added and the roll comes in the next, so this listener
    // hears it as it happens.
    launchKit(settings(), 1);
    DailyRewards::AddOnRewardReceiveListener([&] { ++heard; });
    step(1);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(DailyRewards::GetReward()->dayNumber, "1");
    int late = 0;
    DailyRewards::AddOnRewardReceiveListener([&] { ++late; });  // after the roll: at once
    EXPECT_EQ(late, 1);

    // One second short of a day. GetReward gives nothing, although the record of day 1 is still
    // held in reward.
    advanceClock(86399);
    launchKit(settings());
    LogCapture log;
    EXPECT_FALSE(DailyRewards::GetReward());
    EXPECT_TRUE(log.contains(LogLevel::Error, "No reward received!"));
    EXPECT_EQ(rewards().reward->dayNumber, "1");
    int never = 0;
    DailyRewards::AddOnRewardReceiveListener([&] { ++never; });
    EXPECT_EQ(never, 0);

    // The second that was missing completes 86400, so a reward is due and the saved time moves to
    // now.
    advanceClock(1);
    launchKit(settings());
    ASSERT_TRUE(DailyRewards::GetReward());
    EXPECT_EQ(DailyRewards::GetReward()->dayNumber, "2");
    EXPECT_EQ(engine_->prefs().getString("RETENTION_DAILY_REWARD_TIME"), std::to_string(nowSeconds()));

    // The saved time now lies five days ahead, so the elapsed time is negative. A type of -1 means
    // no kind was rolled.
    advanceClock(-5 * 86400);  // a clock set back gives nothing
    launchKit(settings());
    EXPECT_EQ(rewards().reward->rewardType, -1);
}

// Many rolls with a seeded generator: the weights show, quantities keep their rule.
TEST_F(DailyRewardsTest, RollsFollowTheWeightsAndTheQuantityRules) {
    // The fixed seed makes the shares below the same on every run.
    launchKit(settings(), 2, 1234);
    DailyRewards& d = rewards();
    std::map<std::string, int> picks;
    for (int i = 0; i < 4000; ++i) {
        d.reward = std::make_shared<Reward>();
        d.GenerateReward();
        const Reward& r = *d.reward;
        ++picks[r.rewardRelativeId];
        if (r.rewardRelativeId == "coins") {
            EXPECT_EQ(r.rewardquantity % 5, 0);
            EXPECT_GE(r.rewardquantity, 10);
            EXPECT_LE(r.rewardquantity, 100);
        } else if (r.rewardRelativeId == "gems") {
            EXPECT_EQ(r.rewardquantity, 5);
        } else {
            EXPECT_EQ(r.rewardRelativeId, "B");
            EXPECT_EQ(r.rewardType, Reward::CHARACTER);
        }
    }
    EXPECT_NEAR(picks["B"] / 4000.0, 0.30, 0.03);
    // Coins weigh 3 of 4 within the 70 percent for currency, so 0.525 is expected, and gems get
    // 0.175. Over 4000 rolls the usual spread is under 0.01, well inside the tolerance of 0.03.
    EXPECT_NEAR(picks["coins"] / 4000.0, 0.70 * 0.75, 0.03);
    EXPECT_NEAR(picks["gems"] / 4000.0, 0.70 * 0.25, 0.03);

    // The same seed replays the same rewards.
    auto firstRolls = [&](uint64_t seed) {
        // The clock stands still between the two calls, so neither launch has a new day's reward
        // to roll, and both sequences start from the same point of the generator.
        launchKit(settings(), 2, seed);
        std::vector<std::string> out;
        for (int i = 0; i < 20; ++i) {
            rewards().reward = std::make_shared<Reward>();
            rewards().GenerateReward();
            out.push_back(rewards().reward->rewardRelativeId + std::to_string(rewards().reward->rewardquantity));
        }
        return out;
    };
    EXPECT_EQ(firstRolls(99), firstRolls(99));
}

// A drawn quantity that is not a multiple is raised to the next multiple, never lowered.
TEST_F(DailyRewardsTest, ADrawnQuantityIsRaisedToItsMultiple) {
    struct Case {
        int min, max, multiple;
        std::set<int> results;
    };
    // The maximum itself is not drawn: 1 to 4 in threes gives 1, 2 or 3, which become 3, while a 4
    // would become 6. Raising may pass the maximum, as 11 to 14 in fives gives 15.
    const Case cases[] = {{11, 14, 5, {15}}, {1, 4, 3, {3}}, {10, 12, 5, {10, 15}}, {7, 8, 1, {7}}};
    for (const Case& c : cases) {
        launchKit([this, &c](KitSettings& k) {
            settings(false)(k);
            k.dailyReward.currencyRewards = {std::make_shared<DailyRewardProps::Currency>(
                DailyRewardProps::Currency{"coins", 1, true, c.min, c.max, c.multiple})};
        });
        std::set<int> seen;
        // In the third case 10 and 11 are equally likely, so 200 rolls all but guarantee that both
        // results appear.
        for (int i = 0; i < 200; ++i) {
            rewards().reward = std::make_shared<Reward>();
            rewards().GenerateReward();
            seen.insert(rewards().reward->rewardquantity);
        }
        EXPECT_EQ(seen, c.results) << c.min << ".." << c.max << " in multiples of " << c.multiple;
    }
}

TEST_F(DailyRewardsTest, WithoutLockedCharactersEveryRollIsACurrency) {
    launchKit(settings(false));
    // With nothing left to unlock, the character kind is dropped despite its 30 percent, and
    // currency takes every roll.
    ASSERT_EQ(rewards().rewardTypes.size(), 1u);
    for (int i = 0; i < 200; ++i) {
        rewards().GenerateReward();
        EXPECT_EQ(rewards().reward->rewardType, Reward::CURRENCY);
    }
}

TEST_F(DailyRewardsTest, UnusableQuantitySettingsAreMendedWithAWarning) {
    LogCapture log;
    launchKit([this](KitSettings& k) {
        settings(false)(k);
        k.dailyReward.currencyRewards = {
            std::make_shared<DailyRewardProps::Currency>(DailyRewardProps::Currency{"coins", 1, true, 10, 40, 0})};
    });
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Daily reward coins: multipleOf 0 is taken as 1"));
    for (int i = 0; i < 50; ++i) rewards().GenerateReward();  // no division by zero
    EXPECT_GE(rewards().reward->rewardquantity, 10);

    // A full day must pass, or the second launch would have no reward to roll.
    advanceClock(86400);
    log.clear();
    launchKit([this](KitSettings& k) {
        settings(false)(k);
        // Equal bounds leave no range to draw from, as the maximum is excluded; the minimum of 30
        // is used, with one warning.
        k.dailyReward.currencyRewards = {
            std::make_shared<DailyRewardProps::Currency>(DailyRewardProps::Currency{"coins", 1, true, 30, 30, 5})};
    });
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
    EXPECT_EQ(rewards().reward->rewardquantity, 30);
}

// Rounding a quantity near the top of the int range up to its multiple would overflow: it rounds down there.
TEST_F(DailyRewardsTest, QuantitiesNearTheTopOfTheRangeStayMultiplesInRange) {
    launchKit([this](KitSettings& k) {
        settings(false)(k);
        // The next multiple after 2147483000 is 2147484000, beyond the int limit of 2147483647, so
        // values drawn above the minimum come back down to 2147483000.
        k.dailyReward.currencyRewards = {std::make_shared<DailyRewardProps::Currency>(
            DailyRewardProps::Currency{"coins", 1, true, 2147483000, 2147483647, 1000})};
    });
    for (int i = 0; i < 200; ++i) {
        rewards().GenerateReward();
        EXPECT_EQ(rewards().reward->rewardquantity % 1000, 0);
        EXPECT_GE(rewards().reward->rewardquantity, 2147483000);
    }
}

TEST_F(DailyRewardsTest, ClaimingPaysTheRolledReward) {
    launchKit([this](KitSettings& k) {
        settings(false)(k);
        k.dailyReward.currencyRewards = {
            std::make_shared<DailyRewardProps::Currency>(DailyRewardProps::Currency{"gems", 1, false, 25, 0, 1})};
    });
    DailyRewards::ClaimReward();
    EXPECT_EQ(CurrencyManager::GetCurrencyDetails("gems").quantity, 25);
}

}  // namespace
}  // namespace retention
