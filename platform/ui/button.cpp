/*
 * Runs a button's click listeners and picks its sprite.
 */
#include "platform/ui/button.hpp"

#include "platform/ui/ui_input_replay.hpp"

namespace platform {

void Button::press() {
    // Comes before the usability check, so presses on an unusable button are passed on too.
    recordUiPress(gameObject());
    if (usable()) onClick.invoke();
}

std::shared_ptr<const Sprite> Button::currentSprite(bool pressed, bool highlighted) const {
    Image* picture = targetGraphic.get();
    std::shared_ptr<const Sprite> base = picture ? picture->sprite : nullptr;
    if (transition != Transition::SpriteSwap) return base;
    // Order matters: disabled wins over pressed, and pressed over highlighted. Only interactable
    // counts here, not whether the component is enabled.
    if (!interactable) return spriteState.disabledSprite ? spriteState.disabledSprite : base;
    if (pressed) return spriteState.pressedSprite ? spriteState.pressedSprite : base;
    if (highlighted) return spriteState.highlightedSprite ? spriteState.highlightedSprite : base;
    return base;
}

}  // namespace platform
