#pragma once
// BuyAndUseCard: the press rule of a store card's button. The card's cannon is the one its
// CardPanel's `cannonName` label names ("Buyable_N"). Pressing equips an owned cannon, buys
// and equips one the player can pay for, and otherwise opens the not-enough-coins panel.
// A free cannon (cost 0) is bought without a countdown; a negative cost is never bought.
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/button.hpp"

namespace store {

class BuyAndUseCard : public platform::Behaviour<BuyAndUseCard> {
public:
    platform::Ref<platform::Button> currentButton;

    // Takes the button on its own object and listens to its presses.
    void awake() override;
    // The press handler.
    void CheckButtonInfo();
};

}  // namespace store
