/*
 * Polls one input button each frame and forwards its press.
 */
#include "platform/ui/button_key.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/input.hpp"
#include "platform/ui/button.hpp"

namespace platform {

void ButtonKey::update() {
    if (!engine().input().getButtonDown(inputButton)) return;
    // usable() is tested first because press() records even unusable presses.
    if (auto* button = gameObject().getComponent<Button>(); button && button->usable()) button->press();
}

}  // namespace platform
