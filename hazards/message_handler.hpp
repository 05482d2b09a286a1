#pragma once
// MessageHandler: a small per-object message bus. It accepts the message kinds listed in
// `messages` and hands each accepted message to every registered delegate, in registration
// order. Dispatch is synchronous; a delegate may send again (to this bus or another) and that
// nested dispatch completes before the walk goes on. A delegate registered during a walk is
// called in the same walk.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/ref.hpp"

namespace hazards {

enum class MessageType : int32_t { DAMAGED = 0, HEALTHCHANGED = 1, DIED = 2 };

// Payloads: receivers test the run-time type of what they get (a derived class also passes).
// A payload lives for one dispatch; no receiver keeps it.
class MessageData {
public:
    virtual ~MessageData() = default;

protected:
    MessageData() = default;
    MessageData(const MessageData&) = default;
    MessageData& operator=(const MessageData&) = default;
};

class DamageData : public MessageData {
public:
    explicit DamageData(int32_t damage = 0) : damage(damage) {}
    int32_t damage = 0;
};

class DeathData : public MessageData {
public:
    platform::Ref<platform::GameObject> attacker;
    platform::Ref<platform::GameObject> attacked;
};

class HealthData : public MessageData {
public:
    HealthData(int32_t maxHealth = 0, int32_t curHealth = 0) : maxHealth(maxHealth), curHealth(curHealth) {}
    int32_t maxHealth = 0;
    int32_t curHealth = 0;
};

// A callback bound to one receiving component. Once that component is gone the delegate is
// skipped, so a bus never calls into a destroyed receiver.
struct MessageDelegate {
    using Fn = std::function<void(MessageType msgType, platform::GameObject* go, const MessageData* msgData)>;
    platform::Ref<platform::Component> receiver;
    std::shared_ptr<const Fn> call;  // shared: a walk keeps it alive while the list grows

    // A delegate for any callable, bound to `receiver`'s lifetime.
    static MessageDelegate of(platform::Component& receiver, Fn fn) {
        return {platform::Ref<platform::Component>(receiver), std::make_shared<const Fn>(std::move(fn))};
    }

    template <class T>
    static MessageDelegate bind(T& receiver, void (T::*method)(MessageType, platform::GameObject*, const MessageData*)) {
        platform::Ref<T> ref(receiver);
        return of(receiver, [ref, method](MessageType t, platform::GameObject* go, const MessageData* d) {
            if (T* r = ref.get()) (r->*method)(t, go, d);
        });
    }
};

class MessageHandler : public platform::Behaviour<MessageHandler> {
public:
    std::vector<MessageType> messages;                // kinds this object accepts (scene value)
    std::vector<MessageDelegate> m_messageDelegates;  // registration order; never shrinks

    // Appends the delegate (no duplicate test).
    void RegisterDelegate(MessageDelegate msgDele);
    // False, calling nothing, when msgType is not listed; otherwise calls every delegate and
    // returns true (also when there is none).
    bool GiveMessage(MessageType msgType, platform::GameObject* go, const MessageData* msgData);
};

}  // namespace hazards
