#pragma once
// ButtonKey: a key for a button. When the named input button was pressed this frame
// ("Cancel": Escape on a desktop, the back key on a phone), the button on the same object is
// pressed as a tap would, if it can be used.
#include <string>

#include "platform/core/component.hpp"

namespace platform {

class ButtonKey : public Behaviour<ButtonKey> {
public:
    std::string inputButton = "Cancel";
    void update() override;
};

}  // namespace platform
