#pragma once
// ExampleScript: the demonstration scene's glue. It wires the kit's events to the panels and
// offers the handlers the scene's buttons call. Nothing else outside the kit calls the kit.
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"

namespace retention {

class ExampleScript : public platform::Behaviour<ExampleScript> {
public:
    platform::Ref<platform::GameObject> collectiblesPanel;  // carries UI::Collectibles
    platform::Ref<platform::GameObject> dailyRewardPanel;   // carries UI::DailyRewards
    platform::Ref<platform::GameObject> playerXpPanel;      // carries PlayerXP
    // The game-services identifier of the achievement that Die() advances.
    std::string dieAchievementId;

    void start() override;

    void ShowPanel(platform::GameObject& panel);
    void HidePanel(platform::GameObject& panel);
    void Die();  // also shows the achievement's progress in a toast
    void ShowCollectibles();
    void SendCollectibleAction(const std::string& actionId);  // short of a card: a toast says how far
    void ShowCurrencyPanel(const std::string& currencyId);
    void AddCurrency(const std::string& currencyId);
    void DailyChallengeAction(const std::string& actionId);  // no such challenge today: a toast says so
    void CompleteOneDay();
    void AddXp(int xp);
    void ServiceAchievements();  // signed out: a toast says why nothing opens
};

}  // namespace retention
