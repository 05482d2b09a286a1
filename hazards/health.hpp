#pragma once
// Health: turns DAMAGED messages on its object's bus into a loss of health and announces
// DIED (on a fatal hit) and then HEALTHCHANGED on the same bus. Health never drops below 0;
// the arithmetic saturates instead of overflowing. Death changes nothing else: further
// damage keeps it at 0 and announces DIED again.
#include <cstdint>

#include "hazards/message_handler.hpp"

namespace hazards {

class Health : public platform::Behaviour<Health> {
public:
    int32_t maxHealth = 100;  // scene value; also what turrets rank by
    int32_t m_curHealth = 0;
    platform::Ref<MessageHandler> m_messageHandler;  // on the same object, found on the first frame

    void start() override;

    void RecieveMessage(MessageType msgType, platform::GameObject* go, const MessageData* msgData);
    // Removes dmg health points on behalf of go (a negative dmg heals, past maxHealth too).
    void DoDamage(int32_t dmg, platform::GameObject* go);
};

}  // namespace hazards
