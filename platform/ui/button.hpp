#pragma once
// Button: a tappable UI element. A tap (from the front-end or a bot) calls press(), which
// runs the onClick listeners when the button can be used.
#include <memory>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/rendering/sprite.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/ui_event.hpp"

namespace platform {

class Button : public Behaviour<Button> {
public:
    enum class Transition { None, ColorTint, SpriteSwap };
    // Pictures shown instead of the target graphic's own sprite (SpriteSwap); empty: keep it.
    struct SpriteState {
        std::shared_ptr<const Sprite> highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
    };
    using ClickEvent = UiEvent<>;

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    SpriteState spriteState;
    Ref<Image> targetGraphic;  // the button's picture
    ClickEvent onClick;
    // The pointer holds the button down right now (set by the front-end or a bot); controls
    // that act for as long as they are held read it every frame.
    bool held = false;

    // What a tap does: runs onClick when interactable, enabled and active in the hierarchy.
    void press();
    // Whether press() would run onClick now.
    bool usable() const { return interactable && isActiveAndEnabled(); }

    // The sprite to draw now: with SpriteSwap, the disabled sprite while not interactable,
    // the pressed sprite while held down and the highlighted sprite while the pointer is
    // over it (each falling back to the picture's own sprite).
    std::shared_ptr<const Sprite> currentSprite(bool pressed, bool highlighted = false) const;
};

}  // namespace platform
