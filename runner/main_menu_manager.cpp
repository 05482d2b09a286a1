/*
 * Keeps a coin text current with a repeating sequence, and raises the shared coin count by a press
 * or by a rewarded video. start() finds the ad button by its tag; the video path disables that
 * button, then a second sequence waits, pays the coins and enables it again. Both sequences hold a
 * reference to the menu and look it up again after a wait, since the menu may be gone by then.
 */
#include "runner/main_menu_manager.hpp"

#include <string>

#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/services/services.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "runner/game_manager.hpp"
#include "runner/menu_uss.hpp"

namespace runner {

void MainMenuManager::start() {
    startSequence(increaseCoins(), "increaseCoins");
    if (platform::GameObject* g = engine().findWithTag("increaseCoins")) adCoin = g->getComponent<platform::Button>();
    if (!adCoin) platform::logWarning("MainMenuManager: no button on an object tagged \"increaseCoins\"");
}

namespace {
// Shows the coins; the wait before the next refresh (0: a frame), or -1 once the menu is gone.
float refreshCoinText(const platform::Ref<MainMenuManager>& self) {
    MainMenuManager* m = self.get();
    if (!m) return -1;
    if (platform::Text* t = m->currentCoinText.get()) t->text = std::to_string(int(GameManager::CoinCount));
    // A negative frequency becomes 0 here, so that it is not taken for the -1 that ends the
    // sequence.
    return m->frequency > 0 ? m->frequency : 0;
}
}  // namespace

platform::Sequence MainMenuManager::increaseCoins() {
    platform::Ref<MainMenuManager> self(this);
    for (;;) {
        const float wait = refreshCoinText(self);
        if (wait < 0) co_return;
        // A refresh interval of zero or less waits a frame, never spins.
        if (wait > 0) co_await platform::WaitSeconds{wait};
        if (wait == 0) co_await platform::NextFrame{};
    }
}

void MainMenuManager::IncrementCoins() { GameManager::CoinCount.add(1); }

void MainMenuManager::IncrementCoinsByAd() {
    platform::RewardedAds* ads = engine().services().ads.get();
    if (!ads || !ads->isReady(kRewardedVideo)) return;
    // The callback ignores how the video ended: the coins come from TempDisable(), started below.
    ads->show(kRewardedVideo, [](platform::AdResult) {});
    if (platform::Button* b = adCoin.get()) b->interactable = false;
    startSequence(TempDisable(), "TempDisable");
}

platform::Sequence MainMenuManager::TempDisable() {
    platform::Ref<MainMenuManager> self(this);
    if (platform::Button* b = adCoin.get()) b->interactable = false;
    co_await platform::WaitSeconds{2};
    // The count does not belong to the menu object, so it is raised before the check that the menu
    // still exists; only the button needs that check.
    GameManager::CoinCount.add(100);
    if (MainMenuManager* m = self.get())
        if (platform::Button* b = m->adCoin.get()) b->interactable = true;
}

void MainMenuManager::LoadLevelByName(const std::string& name) { engine().scenes().load(name); }

void MainMenuManager::changeColorLight() {
    if (platform::Text* t = currentCoinText.get()) t->color = platform::Color{0, 0, 0, 1};
}

void MainMenuManager::changeColorDark() {
    if (platform::Text* t = currentCoinText.get()) t->color = platform::Color{1, 1, 1, 1};
}

}  // namespace runner
