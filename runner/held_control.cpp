/*
 * Derives press and hold callbacks from the button's held flag by comparing it with the value kept
 * from the previous frame.
 */
#include "runner/held_control.hpp"

#include "platform/core/game_object.hpp"
#include "platform/ui/button.hpp"

namespace runner {

void HeldControl::update() {
    const platform::Button* button = gameObject().getComponent<platform::Button>();
    // A button that stops being interactable counts as released, so one still held fires onPress
    // again once it is interactable.
    const bool held = button && button->held && button->interactable;
    if (held && !wasHeld_ && onPress) onPress();
    if (held && onHold) onHold();
    wasHeld_ = held;
}

}  // namespace runner
