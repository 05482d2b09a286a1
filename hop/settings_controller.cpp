/*
 * Backs the settings screen, with the stored preferences as its only lasting state. On awake the
 * stored values are copied to the widgets; after that a press on the sound button changes both the
 * picture and the stored value. HopSounds reads that value at every play, so a change counts from
 * the next sound on without any call between the two.
 */
#include "hop/settings_controller.hpp"

#include <string>
#include <utility>

#include "app/build_settings.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/services/services.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/image.hpp"

namespace hop {

void SettingsController::awake() {
    if (platform::Button* restore = restorePurchasesButton.get()) restore->gameObject().setActive(false);

    const std::string sound = engine().prefs().getString("sound");
    // Any other value, or none, leaves the button with the sprites the scene gave it.
    if (sound == "On")
        changeButtonSprites(soundButton, soundOnUnPressed, soundOnPressed);
    else if (sound == "Off")
        changeButtonSprites(soundButton, soundOffUnPressed, soundOffPressed);

    updateNumberOfGemsUIText();
}

void SettingsController::onBackButtonClicked() { engine().scenes().load("GamePlay"); }

void SettingsController::onSoundButtonClicked() {
    auto& prefs = engine().prefs();
    const std::string sound = prefs.getString("sound");
    if (sound == "Off") {
        changeButtonSprites(soundButton, soundOnUnPressed, soundOnPressed);
        prefs.setString("sound", "On");
    } else if (sound == "On") {
        changeButtonSprites(soundButton, soundOffUnPressed, soundOffPressed);
        prefs.setString("sound", "Off");
    }
}

void SettingsController::onRemoveAdsButtonClicked() {}

void SettingsController::onRestorePurchasesButtonClicked() {}

void SettingsController::onPromotionButtonClicked() {
    auto& urls = engine().services().urlOpener;
    // The URL opener is optional; without one the press only logs a warning.
    if (!urls) {
        platform::logWarning("SettingsController: no URL opener; the store page is not opened");
        return;
    }
    urls->open(build::storeLink());
}

// The sprites come by value, so the moves below empty the parameters and the controller keeps its
// own pointers for the next toggle.
void SettingsController::changeButtonSprites(const platform::Ref<platform::Button>& button, SpritePtr unpressedImage,
                                             SpritePtr pressedImage) {
    platform::Button* b = button.get();
    if (!b) return;
    if (platform::Image* picture = b->targetGraphic.get()) picture->sprite = std::move(unpressedImage);
    // Resetting the whole state first drops sprites set for the other button states.
    b->spriteState = platform::Button::SpriteState{};
    b->spriteState.pressedSprite = std::move(pressedImage);
}

void SettingsController::updateNumberOfGemsUIText() {
    if (platform::Text* label = numberOfGemsText.get())
        label->text = std::to_string(engine().prefs().getInt("NumberOfPickUps"));
}

}  // namespace hop
