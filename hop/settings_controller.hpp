#pragma once
// The settings screen: the gem count, a sound on/off toggle stored as "sound" ("On"/"Off"),
// the store link and the way back to "GamePlay".
#include <memory>

#include "platform/core/engine.hpp"
#include "platform/rendering/sprite.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

namespace hop {

class SettingsController : public platform::Behaviour<SettingsController> {
public:
    using SpritePtr = std::shared_ptr<const platform::Sprite>;

    // Scene values.
    platform::Ref<platform::Button> soundButton;
    platform::Ref<platform::Button> restorePurchasesButton;  // hidden when the screen opens
    SpritePtr soundOnUnPressed;
    SpritePtr soundOnPressed;
    SpritePtr soundOffUnPressed;
    SpritePtr soundOffPressed;
    platform::Ref<platform::Text> numberOfGemsText;

    // Hides the restore button, shows the toggle face for the stored "sound", fills the gem label.
    void awake() override;

    // Bound to buttons in the scene.
    void onBackButtonClicked();       // loads "GamePlay"
    void onSoundButtonClicked();      // "On" <-> "Off"; any other value: nothing
    void onRemoveAdsButtonClicked();  // nothing
    void onRestorePurchasesButtonClicked();  // nothing
    void onPromotionButtonClicked();  // opens the store link

    // The button's picture becomes unpressedImage; its sprite-swap states: pressed =
    // pressedImage, highlighted, selected and disabled none. A missing button is skipped.
    void changeButtonSprites(const platform::Ref<platform::Button>& button, SpritePtr unpressedImage,
                             SpritePtr pressedImage);
    // Gem label = "NumberOfPickUps".
    void updateNumberOfGemsUIText();
};

}  // namespace hop
