/*
 * Connects the kit's events to three panels and turns button presses into kit calls, with toasts
 * for results that would otherwise be invisible. start signs in to the game services and registers
 * the listeners; the handlers after it can then be called in any order. The handlers that report
 * progress compare or read the kit's state around the call they make, so the order of their
 * statements matters. Panels are held as references that may be empty, and a missing one is
 * skipped.
 */
#include "retention/example_script.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/services/services.hpp"
#include "platform/storage/settings_store.hpp"
#include "retention/achievements.hpp"
#include "retention/collectibles.hpp"
#include "retention/constants.hpp"
#include "retention/currency_manager.hpp"
#include "retention/daily_challenges.hpp"
#include "retention/daily_rewards.hpp"
#include "retention/player_level.hpp"
#include "retention/toast.hpp"
#include "retention/ui/collectibles_panel.hpp"
#include "retention/ui/player_xp.hpp"

namespace retention {

using namespace platform;

void ExampleScript::start() {
    log(engine().dataFolder().string());
    // Game services are optional. Achievements are synchronised from the callback, once sign-in
    // has reported success.
    if (GameServices* services = engine().services().gameServices.get())
        services->signIn([](bool ok) {
            if (ok) Achievements::SyncWithGameService();
        });
    // The listeners capture a Ref instead of this and resolve it on every call, because the events
    // may still hold them after the component is gone.
    Ref<ExampleScript> self(this);
    Collectibles::AddOnCollectibleUnlockListener([self](const std::string& id) {
        ExampleScript* s = self.get();
        GameObject* panel = s ? s->collectiblesPanel.get() : nullptr;
        if (!panel) return;
        if (auto* ui = panel->getComponent<UI::Collectibles>()) {
            // The id and the flag are filled in before setActive, so whatever the panel does on
            // activation already finds them.
            ui->selectedCollectibleId = id;
            ui->newCollectibleUnlocked = true;
        }
        panel->setActive(true);
    });
    // If today's reward was rolled before this registration, the event fires at once, so the panel
    // opens whichever component starts first.
    DailyRewards::AddOnRewardReceiveListener([self] {
        if (ExampleScript* s = self.get())
            if (GameObject* panel = s->dailyRewardPanel.get()) panel->setActive(true);
    });
    PlayerLevel::AddOnXpChangeListener([self](const LevelInfo& info) {
        // XP changes that do not raise the level leave the panel closed.
        if (!info.levelUp()) return;
        ExampleScript* s = self.get();
        GameObject* panel = s ? s->playerXpPanel.get() : nullptr;
        if (!panel) return;
        panel->setActive(true);
        if (auto* xp = panel->getComponent<PlayerXP>()) xp->UpdateUI(info);
    });
}

void ExampleScript::ShowPanel(GameObject& panel) { panel.setActive(true); }
void ExampleScript::HidePanel(GameObject& panel) { panel.setActive(false); }
void ExampleScript::Die() {
    // Advances the achievement first, so that the toast below reads the new progress.
    Achievements::IncrementProgress(dieAchievementId, 1);
    // The player sees where the death leaves the achievement: "Fall ten times: 3/10".
    if (!Achievements::instance || !Toast::instance) return;
    if (AchievementPtr a = Achievements::GetAchievementInfo(dieAchievementId)) {
        // Drops the fraction, so 3.9 is shown as 3.
        auto whole = [](float v) { return std::to_string(static_cast<long long>(v)); };
        Toast::Show((a->name.empty() ? a->achievementId : a->name) + ": " + whole(a->progress) + "/" + whole(a->maxProgress),
                    2.0f);
    }
}
void ExampleScript::ShowCollectibles() {
    if (GameObject* panel = collectiblesPanel.get()) panel->setActive(true);
}
void ExampleScript::SendCollectibleAction(const std::string& actionId) {
    // Taken before the action: a shorter locked list afterwards is how an unlock is recognised,
    // and 0 means there was nothing left to unlock.
    const size_t lockedBefore = Collectibles::instance ? Collectibles::lockedCollectibles.size() : 0;
    Collectibles::UnlockAction(actionId);
    // A card that unlocks opens its panel; an action short of one says how far the next is.
    if (!Collectibles::instance || !Toast::instance) return;
    if (lockedBefore == 0) return Toast::Show("Every card is unlocked", 2.0f);
    if (Collectibles::lockedCollectibles.size() < lockedBefore) return;
    // With a count of 3 and an interval of 5 the toast says "2 more actions to the next card". At
    // a count of 4 it says "1 more action". Once the count reaches the interval there is no toast.
    const int count = engine().prefs().getInt(Constants::COLLECTIBLE_COUNT, 0);
    const int interval = engine().prefs().getInt(Constants::COLLECTIBLE_INTERVAL, 0);
    if (interval > count)
        Toast::Show(std::to_string(interval - count) + (interval - count == 1 ? " more action" : " more actions") +
                        " to the next card",
                    2.0f);
}
void ExampleScript::ShowCurrencyPanel(const std::string& currencyId) { CurrencyManager::ShowBuyCurrencyUI(currencyId); }
void ExampleScript::AddCurrency(const std::string& currencyId) { CurrencyManager::AddQuantity(currencyId, 20); }
void ExampleScript::DailyChallengeAction(const std::string& actionId) {
    // No challenge of today counts the action: say so rather than nothing.
    if (DailyChallenges::instance && Toast::instance && !DailyChallenges::HasActionId(actionId))
        Toast::Show("No challenge today counts \"" + actionId + "\"", 2.0f);
    // The action is passed on even after the toast above.
    DailyChallenges::Action(actionId, 1);
}
// Clears the stored reward time, which makes the next DailyRewards::start find a reward due.
// Nothing is rolled now, and the day count continues from its old value.
void ExampleScript::CompleteOneDay() { engine().prefs().setString(Constants::DAILY_REWARD_TIME, "0"); }
void ExampleScript::AddXp(int xp) { PlayerLevel::AddXP(xp); }
void ExampleScript::ServiceAchievements() {
    GameServices* services = engine().services().gameServices.get();
    // Absent game services and a signed-out player lead to the same toast.
    if (services && services->isSignedIn()) services->showAchievements();
    else if (Toast::instance) Toast::Show("Sign in to the game services to see the achievements", 2.0f);
}

}  // namespace retention
