/*
 * Passes each health change from the bus to a slider as a fraction.
 */
#include "hazards/health_ui.hpp"

#include "platform/ui/slider.hpp"

namespace hazards {

void HealthUi::start() {
    if (auto* bus = gameObject().getComponent<MessageHandler>()) bus->RegisterDelegate(MessageDelegate::bind(*this, &HealthUi::RecieveMessage));
}

void HealthUi::RecieveMessage(MessageType msgType, platform::GameObject*, const MessageData* msgData) {
    if (msgType != MessageType::HEALTHCHANGED) return;
    if (auto* health = dynamic_cast<const HealthData*>(msgData)) UpdateUi(health->maxHealth, health->curHealth);
}

void HealthUi::UpdateUi(int32_t maxHealth, int32_t curHealth) {
    platform::Slider* s = slider.get();
    if (!s) return;
    if (maxHealth <= 0) {
        s->setValue(0.0f);
        return;
    }
    // 25 of 100 gives 0.25. Healing past the maximum gives more than 1, for example 1.5 for 150 of
    // 100, and is passed on unclamped.
    s->setValue((1.0f / float(maxHealth)) * float(curHealth));
}

}  // namespace hazards
