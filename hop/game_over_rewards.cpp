/*
 * Adds feedback to the game-over screen by comparing state before and after an event. The stored
 * best score is read once at start and compared with the score when the menu is up, and a purchase
 * is recognised by a changed skin selection after the screen has handled the button. Temporary
 * visuals are undone by named sequences, which are stopped and restarted on a repeat so that the
 * latest one gets its full time.
 */
#include "hop/game_over_rewards.hpp"

#include <cctype>

#include "hop/hop_sounds.hpp"
#include "platform/ui/text.hpp"
#include "platform/storage/settings_store.hpp"
#include "skins/models_controller.hpp"

namespace hop {

namespace {
void show(const platform::Ref<platform::GameObject>& object, bool on) {
    if (auto* g = object.get()) g->setActive(on);
}

int selectedSkin() {
    const auto* models = skins::ModelsController::instance.get();
    return models && models->selectedModel ? models->selectedModel->modelNumber : -1;
}
}  // namespace

void GameOverRewards::start() {
    // Must be read before the game ends: GamePlayUIController::onGameOver raises this key to the
    // new score, after which the score could no longer exceed it.
    bestBefore_ = engine().prefs().getInt("Best Score", 0);
    show(newBestLabel, false);
    show(reveal, false);
    if (const auto* t = newBallText.get()) newBallCaption_ = t->text;
}

void GameOverRewards::update() {
    const GamePlayUIController* screen = ui.get();
    const platform::GameObject* menu = screen ? screen->gameOverMenu.get() : nullptr;
    const bool menuUp = menu && menu->activeInHierarchy();
    // The reveal belongs to the game-over menu: it goes when another menu (the prize) opens.
    if (!menuUp)
        if (auto* r = reveal.get(); r && r->activeSelf()) r->setActive(false);
    if (auto* caption = nextGiftCaption.get()) {
        const platform::Text* label = screen ? screen->remainingTimeForTheNextGift.get() : nullptr;
        // The same label also carries the wrong-clock sentence or nothing, so a leading digit
        // marks a running countdown. The cast matters because isdigit is undefined for negative
        // char values other than EOF.
        const bool counting = label && !label->text.empty() && std::isdigit(static_cast<unsigned char>(label->text[0]));
        if (caption->activeSelf() != counting) caption->setActive(counting);
    }
    // menuUp implies a non-null screen. A score equal to the old best does not count.
    if (newBestShown_ || !menuUp || screen->score <= bestBefore_) return;
    newBestShown_ = true;
    show(newBestLabel, true);
    HopSounds::playInScene(engine(), HopSound::NewBest);
}

void GameOverRewards::onNewBallButtonClicked() {
    GamePlayUIController* screen = ui.get();
    if (!screen) return;
    // Skin and balance are taken before the purchase changes them: 120 gems at a price of 100
    // leave 20, which would read as 80 missing.
    const int before = selectedSkin();
    const int gems = engine().prefs().getInt("NumberOfPickUps", 0);
    const int price = screen->numberOfGemsToUnlockNewBall;
    screen->onNewModelButtonClicked();
    if (gems < price) {
        if (auto* t = newBallText.get()) {
            const long long missing = static_cast<long long>(price) - gems;
            t->text = "NEED " + std::to_string(missing) + (missing == 1 ? " MORE GEM" : " MORE GEMS");
            stopSequence("restoreNewBallTextLater");
            startSequence(restoreNewBallTextLater(), "restoreNewBallTextLater");
        }
        return;
    }
    const int after = selectedSkin();
    if (after < 0 || after == before) return;
    const auto* models = skins::ModelsController::instance.get();
    const skins::ModelSkinInfo* info = models ? models->modelInfoAt(after) : nullptr;
    if (auto* ball = revealBall.get(); ball && info) ball->material.setMainTexture(info->modelTexture);
    show(reveal, true);
    stopSequence("hideRevealLater");
    startSequence(hideRevealLater(), "hideRevealLater");
}

platform::Sequence GameOverRewards::hideRevealLater() {
    co_await platform::WaitRealSeconds{revealSeconds};
    show(reveal, false);
}

platform::Sequence GameOverRewards::restoreNewBallTextLater() {
    co_await platform::WaitRealSeconds{missingGemsSeconds};
    if (auto* t = newBallText.get()) t->text = newBallCaption_;
}

}  // namespace hop
