#include "platform/ui/button.hpp"

namespace platform {

void Button::press() {
    if (usable()) onClick.invoke();
}

std::shared_ptr<const Sprite> Button::currentSprite(bool pressed, bool highlighted) const {
    Image* picture = targetGraphic.get();
    std::shared_ptr<const Sprite> base = picture ? picture->sprite : nullptr;
    if (transition != Transition::SpriteSwap) return base;
    if (!interactable) return spriteState.disabledSprite ? spriteState.disabledSprite : base;
    if (pressed) return spriteState.pressedSprite ? spriteState.pressedSprite : base;
    if (highlighted) return spriteState.highlightedSprite ? spriteState.highlightedSprite : base;
    return base;
}

}  // namespace platform
