/*
 * Applies damage and healing through one subtraction and reports the result on the object's bus.
 */
#include "hazards/health.hpp"

#include <algorithm>
#include <limits>

namespace hazards {

void Health::start() {
    m_curHealth = maxHealth;
    m_messageHandler = gameObject().getComponent<MessageHandler>();
    if (MessageHandler* bus = m_messageHandler.get()) bus->RegisterDelegate(MessageDelegate::bind(*this, &Health::RecieveMessage));
}

void Health::RecieveMessage(MessageType msgType, platform::GameObject* go, const MessageData* msgData) {
    if (msgType != MessageType::DAMAGED) return;
    if (auto* damage = dynamic_cast<const DamageData*>(msgData)) DoDamage(damage->damage, go);
}

void Health::DoDamage(int32_t dmg, platform::GameObject* go) {
    // Worked out in 64 bits so that neither end can overflow: 30 - 50 gives -20 and is stored as
    // 0, while healing past the int32 maximum stops there.
    const int64_t next = int64_t(m_curHealth) - int64_t(dmg);
    m_curHealth = int32_t(std::clamp<int64_t>(next, 0, std::numeric_limits<int32_t>::max()));
    if (next <= 0) {
        m_curHealth = 0;
        if (MessageHandler* bus = m_messageHandler.get()) {
            // The payload lives on the stack, so listeners must not keep its address after the
            // call.
            DeathData death;
            death.attacker = go;
            death.attacked = &gameObject();
            bus->GiveMessage(MessageType::DIED, &gameObject(), &death);
        }
    }
    // The bus may be gone after a DIED listener destroyed things; look again.
    if (MessageHandler* bus = m_messageHandler.get()) {
        // Read after the DIED listeners ran, so it carries any change they made to the health.
        HealthData health(maxHealth, m_curHealth);
        bus->GiveMessage(MessageType::HEALTHCHANGED, &gameObject(), &health);
    }
}

}  // namespace hazards
