#pragma once
// CardPanel: the parts of one store card that the store fills in and the card's button reads.
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"

namespace store {

class CardPanel : public platform::Behaviour<CardPanel> {
public:
    platform::Ref<platform::Text> cannonName;   // the cannon template's name ("Buyable_N")
    platform::Ref<platform::Text> cannonPrice;  // its cost
    platform::Ref<platform::Image> cannonImage;
    platform::Ref<platform::Button> buyAndUseButton;  // first child text reads "Buy" or "Use"
};

}  // namespace store
