#pragma once
// HealthUi: a health bar. Listens for HEALTHCHANGED on its object's bus and sets the slider
// to the share of health left (curHealth / maxHealth). A non-positive maxHealth shows an
// empty bar instead of dividing by zero.
#include <cstdint>

#include "hazards/message_handler.hpp"

namespace platform {
class Slider;
}

namespace hazards {

class HealthUi : public platform::Behaviour<HealthUi> {
public:
    platform::Ref<platform::Slider> slider;  // scene value

    void start() override;

    void RecieveMessage(MessageType msgType, platform::GameObject* go, const MessageData* msgData);
    void UpdateUi(int32_t maxHealth, int32_t curHealth);
};

}  // namespace hazards
