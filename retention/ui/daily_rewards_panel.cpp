/*
 * Shows the current daily reward and pays it on request. start() fills the texts and the picture
 * by the reward's type, and Claim() leaves the payout to the reward service, then destroys the
 * panel.
 */
#include "retention/ui/daily_rewards_panel.hpp"

#include "platform/core/engine.hpp"
#include "retention/character_selection.hpp"
#include "retention/currency_manager.hpp"
#include "retention/daily_rewards.hpp"

namespace retention::UI {

using namespace platform;

void DailyRewards::start() {
    std::shared_ptr<Reward> reward = retention::DailyRewards::GetReward();
    if (!reward) return;
    if (auto* t = dayText.get()) t->text = "Day " + reward->dayNumber;
    if (reward->rewardType == Reward::CHARACTER) {
        CharacterPtr c = retention::CharacterSelection::GetCharacter(reward->rewardRelativeId);
        // When the character is not found, the day is already set but the quantity text and
        // picture keep their scene values.
        if (!c) return;
        if (auto* t = qtyText.get()) t->text = c->name.empty() ? "New Character " : c->name + " Unlocked";
        if (auto* img = rewardImage.get()) img->sprite = c->characterImage;
    } else if (reward->rewardType == Reward::CURRENCY) {
        if (auto* t = qtyText.get()) t->text = std::to_string(reward->rewardquantity);
        // Uses the bundle picture, unlike the currency counter, which shows the single one.
        if (auto* img = rewardImage.get())
            img->sprite = CurrencyManager::GetCurrencyDetails(reward->rewardRelativeId).bundleImage;
    }
}

void DailyRewards::Claim() {
    retention::DailyRewards::ClaimReward();
    engine().destroy(&gameObject());
}

}  // namespace retention::UI
