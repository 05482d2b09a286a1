#pragma once
// An on-screen control on a button: `onPress` runs on the frame the button goes down,
// `onHold` on every frame while it is held (a jet pack). The button's own tap, which comes
// on release, is not used by such a control.
#include <functional>

#include "platform/core/component.hpp"

namespace runner {

class HeldControl : public platform::Behaviour<HeldControl> {
public:
    std::function<void()> onPress;
    std::function<void()> onHold;

    void update() override;
    void onDisable() override { wasHeld_ = false; }

private:
    bool wasHeld_ = false;
};

}  // namespace runner
