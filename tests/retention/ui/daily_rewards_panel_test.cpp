/*
 * Launches the kit with a reward whose outcome is certain, opens a panel built by hand and claims
 * through it. The service rolls the reward during launch, the panel shows it on its first frame,
 * and Claim pays it out and removes the panel. The order matters: launch, then open, then claim.
 */
#include "retention/ui/daily_rewards_panel.hpp"

#include <gtest/gtest.h>

#include "platform/core/game_object.hpp"
#include "retention/character_selection.hpp"
#include "retention/currency_manager.hpp"
#include "retention/daily_rewards.hpp"
#include "tests/retention/kit_fixture.hpp"

namespace retention {
namespace {

class DailyRewardsPanelTest : public testing_kit::KitTest {
protected:
    // Every roll is 30 coins, or with `character` the locked character "B" ("Bolt").
    void launchRewards(bool character) {
        // The flag turns on exactly one of the two reward kinds, and each has a chance of 100, so
        // the roll cannot vary between runs.
        launchKit([character](KitSettings& k) {
            k.currency.currencies = {testing_kit::currency("coins")};
            auto& d = k.dailyReward;
            d.useDailyReward = true;
            d.currency = !character;
            d.currencyRewardPerc = 100;
            d.currencyRewards = {
                std::make_shared<DailyRewardProps::Currency>(DailyRewardProps::Currency{"coins", 1, false, 30, 0, 1})};
            d.character = character;
            d.characterRewardPerc = 100;
            k.characterSelection.useMultipleCharacters = true;
            auto a = std::make_shared<Character>();
            a->characterId = "A";
            // "A" is open from the start while "B" keeps its default locked state, which leaves
            // "B" as the only character that can be won.
            a->unlocked = true;
            auto b = std::make_shared<Character>();
            b->characterId = "B";
            b->name = "Bolt";
            k.characterSelection.characters = {a, b};
        });
    }
    // The panel as the game opens it once the reward was rolled; its first frame runs.
    UI::DailyRewards& openPanel() {
        platform::GameObject& object = engine_->createObject("DailyRewardPanel");
        auto& panel = object.addComponent<UI::DailyRewards>();
        // The three widgets are attached before the first step, because the panel writes its texts
        // and image when its first frame runs.
        panel.dayText = platform::Ref<platform::Text>(engine_->createObject("Day", &object).addComponent<platform::Text>());
        panel.qtyText = platform::Ref<platform::Text>(engine_->createObject("Qty", &object).addComponent<platform::Text>());
        panel.rewardImage =
            platform::Ref<platform::Image>(engine_->createObject("Image", &object).addComponent<platform::Image>());
        step(2);
        return panel;
    }
};

TEST_F(DailyRewardsPanelTest, ShowsTheDayAndClaimPaysOnceThenThePanelGoes) {
    launchRewards(false);
    // Two launches a day (86400 seconds) apart make the second one day 2. A single launch shows
    // "Day 1", as the character test expects.
    advanceClock(86400);
    launchRewards(false);  // the second day of play
    UI::DailyRewards& panel = openPanel();
    EXPECT_EQ(panel.dayText->text, "Day 2");
    EXPECT_EQ(panel.qtyText->text, "30");
    // Remembered instead of assumed to be zero, so the check measures only what the claim adds.
    const int before = CurrencyManager::GetCurrencyDetails("coins").quantity;
    // The reference is taken while the panel still exists. It turns empty when the object is
    // destroyed, whereas using panel after the claim would touch a dead component.
    platform::Ref<platform::GameObject> object = panel.gameObject().ref();
    panel.Claim();
    step(1);
    EXPECT_EQ(CurrencyManager::GetCurrencyDetails("coins").quantity, before + 30);
    EXPECT_FALSE(object);  // gone: nothing is left to claim a second time
    // More frames show that the payment is not repeated later on.
    step(5);
    EXPECT_EQ(CurrencyManager::GetCurrencyDetails("coins").quantity, before + 30);
}

TEST_F(DailyRewardsPanelTest, ACharacterRewardUnlocksTheCharacter) {
    launchRewards(true);
    // Stops the test here if something else was rolled, since the panel checks below would then
    // only give misleading failures.
    ASSERT_EQ(DailyRewards::instance->reward->rewardType, Reward::CHARACTER);
    ASSERT_FALSE(CharacterSelection::IsCharacterUnlocked("B"));
    UI::DailyRewards& panel = openPanel();
    EXPECT_EQ(panel.dayText->text, "Day 1");
    EXPECT_EQ(panel.qtyText->text, "Bolt Unlocked");
    panel.Claim();
    step(1);
    EXPECT_TRUE(CharacterSelection::IsCharacterUnlocked("B"));
}

}  // namespace
}  // namespace retention
