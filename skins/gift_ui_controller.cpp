/*
 * Moves the gift screen between two states, gift available and counting down, with
 * FreeGiftController deciding which one holds. A repeating call refreshes the countdown each
 * second and swaps in the button when the gift falls due. A click stops that call, records the
 * claim and starts one of two timed sequences: the prize, which adds the gems to the settings
 * store, or a ten-second message when the claim is refused. After a prize, closing the prize menu
 * restarts the countdown.
 */
#include "skins/gift_ui_controller.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "hop/countdown_format.hpp"
#include "hop/hop_sounds.hpp"
#include "platform/core/random.hpp"
#include "platform/storage/settings_store.hpp"
#include "skins/free_gift_controller.hpp"

namespace skins {

namespace {

using platform::GameObject;
using platform::Ref;

constexpr const char* kGemsKey = "NumberOfPickUps";
constexpr const char* kCountdownCall = "updateTimeRemainingUIText";
constexpr const char* kWrongClockText = "Adjust the date and the time to the actual date and time.";
const platform::Vec3 kPresentPosition{0.0f, 0.0f, 15.0f};

void show(const Ref<GameObject>& object, bool on) {
    if (GameObject* g = object.get()) g->setActive(on);
}
void show(const Ref<platform::Button>& button, bool on) {
    if (platform::Button* b = button.get()) b->gameObject().setActive(on);
}

}  // namespace

void UIController::start() {
    // The interval has to be stored before the status is read, because the remaining time is the
    // last claim plus this interval.
    FreeGiftController::initialization(hours, minutes, seconds);
    updateGemsLabel();
    updateStatusOfButtons();
    startCountdown();
}

void UIController::onFreeGiftButtonClicked() {
    // A tick during the sequences below would rewrite the label or switch the button and countdown
    // over, so the repeating call ends first.
    cancelInvoke(kCountdownCall);
    if (!FreeGiftController::handleFreeGiftCollected()) {
        startSequence(wrongClockMessage(), "wrongClockMessage");
        return;
    }
    show(freeGiftButton, false);
    show(remainingTimeUIText, false);
    setCountdownText("");
    // Prizes are multiples of ten: a draw of 7 pays 70 gems.
    const int n = 10 * engine().random().range(3, 11);
    startSequence(prizeSequence(n), "prizeSequence");
}

void UIController::onPrizeDoneButtonClicked() {
    updateStatusOfButtons();
    startCountdown();
    show(prizeMenu, false);
}

void UIController::updateStatusOfButtons() {
    const bool available = FreeGiftController::checkFreeGiftsStatus();
    show(freeGiftButton, available);
    show(remainingTimeUIText, !available);
}

void UIController::updateTimeRemainingUIText() {
    if (FreeGiftController::checkFreeGiftsStatus()) {
        updateStatusOfButtons();
        return;
    }
    setCountdownText(hop::countdownWithPaddedHours(FreeGiftController::remainigTimeForFreeGift()));
}

void UIController::startCountdown() {
    // One countdown at a time: restarting replaces a running one.
    cancelInvoke(kCountdownCall);
    invokeRepeating(kCountdownCall, [this] { updateTimeRemainingUIText(); }, 0.0f, 1.0f);
}

void UIController::updateGemsLabel() {
    if (platform::Text* label = numberOfGoldCubesText.get())
        label->text = std::to_string(engine().prefs().getInt(kGemsKey));
}

void UIController::setCountdownText(const std::string& text) {
    platform::Button* holder = remainingTimeUIText.get();
    if (!holder || holder->transform().childCount() == 0) return;
    if (GameObject* child = holder->transform().child(0))
        if (auto* label = child->getComponent<platform::Text>()) label->text = text;
}

platform::Sequence UIController::prizeSequence(int n) {
    Ref<GameObject> present;
    if (const GameObject* original = presentCube.get())
        present = engine().instantiate(*original, kPresentPosition, original->transform().rotation()).ref();
    co_await platform::WaitSeconds{2.0f};

    engine().destroy(present);
    Ref<GameObject> explosion;
    if (const GameObject* original = presentExplosion.get())
        explosion = engine().instantiate(*original, kPresentPosition, original->transform().rotation()).ref();
    show(prizeMenu, true);
    if (platform::Text* label = newGemsText.get()) label->text = "+" + std::to_string(n);
    auto& prefs = engine().prefs();
    // The sum is taken in 64 bits and capped, so a balance of 2147483600 plus 100 is stored as
    // 2147483647 instead of overflowing.
    const std::int64_t gems = std::int64_t{prefs.getInt(kGemsKey)} + n;
    prefs.setInt(kGemsKey, static_cast<std::int32_t>(std::min<std::int64_t>(gems, std::numeric_limits<std::int32_t>::max())));
    updateGemsLabel();
    hop::HopSounds::playInScene(engine(), hop::HopSound::GiftPaid);
    co_await platform::WaitRealSeconds{1.0f};

    engine().destroy(explosion);
}

platform::Sequence UIController::wrongClockMessage() {
    // The message borrows the countdown's label. The button stays hidden meanwhile, so no second
    // click can start another sequence over this one.
    show(freeGiftButton, false);
    show(remainingTimeUIText, true);
    setCountdownText(kWrongClockText);
    co_await platform::WaitSeconds{10.0f};

    show(freeGiftButton, true);
    show(remainingTimeUIText, false);
    setCountdownText("");
}

}  // namespace skins
