/*
 * Drives the game-play screen by switching whole menus on and off and keeping labels in step with
 * the settings store, which holds gems, best score and games played. The ball reports the start
 * and end of a game; the end saves the best score, picks the offers through
 * checkGameOverPanelsStatus and slides the panels in. Collecting a gift stops the countdown and
 * pays through a timed sequence, and closing the prize menu picks the offers again, which restarts
 * the countdown.
 */
#include "hop/game_play_ui_controller.hpp"

#include <cstdint>
#include <limits>
#include <string>

#include "app/build_settings.hpp"
#include "hop/countdown_format.hpp"
#include "hop/hop_sounds.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/core/scenes.hpp"
#include "platform/services/services.hpp"
#include "platform/storage/settings_store.hpp"
#include "skins/free_gift_controller.hpp"
#include "skins/models_controller.hpp"

namespace hop {

namespace {

using platform::GameObject;
using platform::Ref;

constexpr const char* kGemsKey = "NumberOfPickUps";
constexpr const char* kBestScoreKey = "Best Score";
constexpr const char* kGamesPlayedKey = "GamesPlayed";
// startCountdown registers the repeating call under this name and cancelInvoke finds it by the
// same name, so both must use this constant.
constexpr const char* kCountdownCall = "updateTimeRemainingUIText";
constexpr const char* kWrongClockText = "Adjust the date and the time to the actual date and time.";
// Added once per frame, not per second, so the slide takes longer at a lower frame rate.
constexpr float kPanelStepPerFrame = 20.0f;
constexpr size_t kPanelsUsed = 5;

// Shows or hides the object a scene reference names; a missing reference is skipped.
void show(const Ref<GameObject>& object, bool on) {
    if (GameObject* g = object.get()) g->setActive(on);
}
template <class T>
void show(const Ref<T>& component, bool on) {
    if (T* c = component.get()) c->gameObject().setActive(on);
}
void setText(const Ref<platform::Text>& label, const std::string& text) {
    if (platform::Text* t = label.get()) t->text = text;
}

// a + b clamped to the 32-bit range the settings store holds.
std::int32_t addClamped(std::int32_t a, std::int64_t b) {
    // Adding in 64 bits keeps the sum exact before clamping: 2147483640 + 50 gives 2147483647
    // instead of overflowing.
    const std::int64_t sum = std::int64_t{a} + b;
    if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

}  // namespace

void GamePlayUIController::start() {
    show(startMenu, true);
    show(gameMenu, false);
    show(gameOverMenu, false);
    show(prizeMenu, false);

    const std::string best = "BEST: " + std::to_string(engine().prefs().getInt(kBestScoreKey));
    for (const auto& label : bestScoreTexts) setText(label, best);

    updateNumberOfGemsUITexts();
    skins::FreeGiftController::initialization(hours, minutes, seconds);

    if (gameOverPanels.size() < kPanelsUsed)
        platform::logWarning("GamePlayUIController: " + std::to_string(gameOverPanels.size()) +
                             " game-over panels set, 5 expected; the missing ones are skipped");
}

// ---------------------------------------------------------------- called by the ball

void GamePlayUIController::onGameStarted() {
    show(startMenu, false);
    show(gameMenu, true);
    show(gameOverMenu, false);
    show(prizeMenu, false);
    auto& prefs = engine().prefs();
    // Counted when the game starts, so checkGameOverPanelsStatus already includes the current game
    // when it ends.
    prefs.setInt(kGamesPlayedKey, addClamped(prefs.getInt(kGamesPlayedKey), 1));
}

void GamePlayUIController::onGameOver() {
    auto& prefs = engine().prefs();
    int best = prefs.getInt(kBestScoreKey);
    if (best < score) {
        prefs.setInt(kBestScoreKey, score);
        best = score;
    }
    const std::string bestText = "BEST: " + std::to_string(best);
    for (const auto& label : bestScoreTexts) setText(label, bestText);

    show(startMenu, false);
    show(gameMenu, false);
    show(gameOverMenu, true);
    show(prizeMenu, false);

    checkGameOverPanelsStatus();

    const auto* own = gameObject().getComponent<platform::RectTransform>();
    // Without its own RectTransform the width is 0, and the panels settle at x = 0 on their first
    // step instead of sliding.
    const float width = own ? own->rect().width : 0.0f;
    for (const auto& panel : gameOverPanels) startSequence(slidePanel(panel, width), "slidePanel");
}

void GamePlayUIController::updateScoreUITexts() {
    const std::string text = std::to_string(score);
    for (const auto& label : scoreTexts) setText(label, text);
}

void GamePlayUIController::updateNumberOfGemsUITexts() {
    const int gems = engine().prefs().getInt(kGemsKey);
    setText(numberOfGemsText, std::to_string(gems));
    setText(numberOfRemainingGemsText, std::to_string(gems) + "/" + std::to_string(numberOfGemsToUnlockNewBall));
}

// ---------------------------------------------------------------- buttons

void GamePlayUIController::onSettingsButtonClicked() { engine().scenes().load("Settings"); }

void GamePlayUIController::onModelShopButtonClicked() { engine().scenes().load("Shop"); }

void GamePlayUIController::onLeaderboardButtonClicked() {}

void GamePlayUIController::onRestartButtonClicked() { engine().scenes().load("GamePlay"); }

void GamePlayUIController::onShareButtonClicked() {
    const std::string path = engine().dataFolder().string() + "/" + "screenshot.png";
    const std::string text = beforeScoreText + " " + std::to_string(score) + " " + afterScoreText;
    auto& share = engine().services().shareSheet;
    if (!share) {
        platform::logWarning("GamePlayUIController: no share sheet; nothing shared");
        return;
    }
    share->shareImageWithText(text, path);
}

void GamePlayUIController::onRateUsButtonClicked() {
    auto& urls = engine().services().urlOpener;
    if (!urls) {
        platform::logWarning("GamePlayUIController: no URL opener; the store page is not opened");
        return;
    }
    urls->open(build::storeLink());
}

void GamePlayUIController::onPromotionButtonClicked() { onRateUsButtonClicked(); }

void GamePlayUIController::onRewardedVideoButtonClicked() {}

void GamePlayUIController::onFreeGiftButtonClicked() {
    // The repeating call would overwrite the wrong-clock notice or refill the emptied label within
    // a second. checkGameOverPanelsStatus starts it again.
    cancelInvoke(kCountdownCall);
    if (!skins::FreeGiftController::handleFreeGiftCollected()) {
        startSequence(wrongClockMessage(), "wrongClockMessage");
        return;
    }
    show(gameOverMenu, false);
    show(freeGiftButton, false);
    show(remainingTimeForTheNextGift, false);
    // GameOverRewards switches its countdown caption on while this text starts with a digit, so
    // hiding the label alone would not switch the caption off.
    setText(remainingTimeForTheNextGift, "");
    // Prizes come in steps of ten: a draw of 7 pays 70 gems.
    const int n = 10 * engine().random().range(3, 11);
    startSequence(prizeSequence(n), "prizeSequence");
}

void GamePlayUIController::onNewModelButtonClicked() {
    auto& prefs = engine().prefs();
    const int gems = prefs.getInt(kGemsKey);
    // A balance equal to the price is enough, and 120 gems at a price of 100 leave 20. A missing
    // catalogue or a failed unlock leaves the balance untouched.
    if (gems >= numberOfGemsToUnlockNewBall) {
        skins::ModelsController* models = skins::ModelsController::instance.get();
        if (!models) {
            platform::logWarning("GamePlayUIController: no skin catalogue; no ball bought");
        } else if (models->unlockRandomModel()) {
            // The price is taken only for a skin actually unlocked.
            prefs.setInt(kGemsKey, addClamped(gems, -std::int64_t{numberOfGemsToUnlockNewBall}));
        }
    }
    updateNumberOfGemsUITexts();
    checkGameOverPanelsStatus();
}

void GamePlayUIController::onPrizeDoneButtonClicked() {
    // The gift button cancelled the countdown and the prize changed the balance, so the offers are
    // worked out again before the menu returns.
    checkGameOverPanelsStatus();
    show(startMenu, false);
    show(gameMenu, false);
    show(gameOverMenu, true);
    show(prizeMenu, false);
}

// ---------------------------------------------------------------- game-over panels

void GamePlayUIController::checkGameOverPanelsStatus() {
    // Sets the usual offers first, then lets the number of games played replace them. Game 7 keeps
    // panels 0 and 1, plus 2 if a skin is left to unlock; games 5 and 10 show only panel 4, and
    // game 14 only panel 3. Game 70 divides by both, and the 14 test wins because it comes first.
    // Ordinary games leave panels 3 and 4 as they were.
    setPanelActive(0, true);
    updateStatusOfFreeGiftButtons();
    startCountdown();

    setPanelActive(1, true);
    const int gems = engine().prefs().getInt(kGemsKey);
    // HopBot reads EnoughGems to decide whether to buy, so these two conditions must stay exact
    // opposites.
    show(noEnoughGems, gems < numberOfGemsToUnlockNewBall);
    show(EnoughGems, gems >= numberOfGemsToUnlockNewBall);

    const skins::ModelsController* models = skins::ModelsController::instance.get();
    setPanelActive(2, models && models->isThereAModelToUnlock());

    const int games = engine().prefs().getInt(kGamesPlayedKey);
    if (games % 14 == 0) {
        setPanelActive(0, false);
        setPanelActive(1, false);
        setPanelActive(2, false);
        setPanelActive(3, true);
        setPanelActive(4, false);
    } else if (games % 5 == 0) {
        setPanelActive(0, false);
        setPanelActive(1, false);
        setPanelActive(2, false);
        setPanelActive(3, false);
        setPanelActive(4, true);
    }
}

void GamePlayUIController::updateStatusOfFreeGiftButtons() {
    const bool available = skins::FreeGiftController::checkFreeGiftsStatus();
    show(freeGiftButton, available);
    show(remainingTimeForTheNextGift, !available);
}

void GamePlayUIController::updateTimeRemainingUIText() {
    if (skins::FreeGiftController::checkFreeGiftsStatus()) {
        updateStatusOfFreeGiftButtons();
        return;
    }
    setText(remainingTimeForTheNextGift, countdownWithPlainHours(skins::FreeGiftController::remainigTimeForFreeGift()));
}

// ---------------------------------------------------------------- helpers

void GamePlayUIController::startCountdown() {
    // One countdown at a time: a refresh while it runs restarts it instead of adding another.
    cancelInvoke(kCountdownCall);
    invokeRepeating(kCountdownCall, [this] { updateTimeRemainingUIText(); }, 0.0f, 1.0f);
}

void GamePlayUIController::setPanelActive(size_t index, bool on) {
    // A scene with fewer panels than the indexes used here is tolerated: the extra indexes do
    // nothing, and start has already logged a warning.
    if (index < gameOverPanels.size()) show(gameOverPanels[index], on);
}

platform::Vec3 GamePlayUIController::presentPosition() const {
    // Only the camera's x and z count; its height is ignored. A camera at (1, 6, 40) gives (1,
    // 2.5, 55), and without a camera the result is (0, 2.5, 15).
    platform::Vec3 camera{0.0f};
    if (const GameObject* cam = mainCamera.get()) camera = cam->transform().position();
    return {camera.x, 2.5f, camera.z + 15.0f};
}

// ---------------------------------------------------------------- sequences

platform::Sequence GamePlayUIController::prizeSequence(int n) {
    Ref<GameObject> present;
    if (const GameObject* original = presentCube.get())
        present = engine().instantiate(*original, presentPosition(), original->transform().rotation()).ref();
    co_await platform::WaitSeconds{2.0f};

    engine().destroy(present);
    Ref<GameObject> explosion;
    if (const GameObject* original = presentExplosion.get())
        explosion = engine().instantiate(*original, presentPosition(), original->transform().rotation()).ref();
    show(prizeMenu, true);
    setText(newGemsText, "+" + std::to_string(n));
    auto& prefs = engine().prefs();
    // The balance is read after the wait, not before it, so a change made meanwhile is kept.
    prefs.setInt(kGemsKey, addClamped(prefs.getInt(kGemsKey), n));
    updateNumberOfGemsUITexts();
    HopSounds::playInScene(engine(), HopSound::GiftPaid);
    co_await platform::WaitRealSeconds{1.0f};

    engine().destroy(explosion);
}

platform::Sequence GamePlayUIController::wrongClockMessage() {
    // Hiding the button keeps a second press from starting another notice while this one runs. The
    // caller must have cancelled the countdown first. Afterwards the button returns so the player
    // can try again.
    show(freeGiftButton, false);
    show(remainingTimeForTheNextGift, true);
    setText(remainingTimeForTheNextGift, kWrongClockText);
    co_await platform::WaitSeconds{10.0f};

    show(freeGiftButton, true);
    show(remainingTimeForTheNextGift, false);
    setText(remainingTimeForTheNextGift, "");
}

platform::Sequence GamePlayUIController::slidePanel(Ref<platform::RectTransform> panel, float width) {
    if (platform::RectTransform* p = panel.get()) p->anchoredPosition = {-width, p->anchoredPosition.y};
    // The reference is resolved again each frame because the panel may be gone after a wait; the
    // loop then simply ends.
    while (platform::RectTransform* p = panel.get()) {
        p->anchoredPosition.x += kPanelStepPerFrame;
        // Snaps to exactly 0 after an overshoot: from -750, the 37th step reaches -10 and the 38th
        // reaches 10, which becomes 0.
        if (p->anchoredPosition.x >= 0.0f) {
            p->anchoredPosition = {0.0f, p->anchoredPosition.y};
            co_return;
        }
        co_await platform::NextFrame{};
    }
}

}  // namespace hop
