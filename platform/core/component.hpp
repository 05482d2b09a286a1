#pragma once
// Component: a behaviour attached to a scene object. The engine calls its hooks; every
// hook is optional. Hooks run only while the component is enabled and its object is
// active in the hierarchy. Derive from Behaviour<T> to get copying for instantiation.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/object.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/sequence.hpp"

namespace platform {

class Engine;
class GameObject;
class Transform;
class Collider;
class Collider2D;
struct Collision;

class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool compareTag(std::string_view t) const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Hooks.
    virtual void awake() {}        // creation, once, when first active
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}        // first frame, before the first update
    virtual void update() {}       // every frame
    virtual void lateUpdate() {}   // every frame after all movement
    virtual void fixedUpdate() {}  // every physics step
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionStay(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onTriggerEnter2D(Collider2D&) {}
    virtual void onTriggerStay2D(Collider2D&) {}
    virtual void onDestroy() {}

    // Timed sequences owned by this component; stopped when its object is destroyed.
    SequenceHandle startSequence(Sequence sequence, std::string_view name = {});
    void stopSequence(SequenceHandle handle);
    void stopSequence(std::string_view name);
    void stopAllSequences();

    // Repeating calls of a named operation in scaled time.
    void invoke(std::string_view name, std::function<void()> call, float delay);
    void invokeRepeating(std::string_view name, std::function<void()> call, float delay, float interval);
    bool isInvoking(std::string_view name) const;
    bool isInvoking() const;
    void cancelInvoke(std::string_view name);
    void cancelInvoke();

    // Deep copy of the component for instantiation (handles are remapped by the caller's scope).
    virtual std::unique_ptr<Component> clone() const = 0;

protected:
    Component() = default;
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;

private:
    friend class Engine;
    friend class GameObject;
    friend class ComponentIndex;
    GameObject* owner_ = nullptr;
    uint64_t serial_ = 0;             // creation order across the engine
    uint32_t slot_ = 0;               // place in the engine's list of components
    uint32_t typeBucket_ = UINT32_MAX;  // place in the engine's index by type
    uint32_t typeSlot_ = 0;
    bool hadSequence_ = false;        // ever started a timed sequence
    bool hadInvoke_ = false;          // ever scheduled a repeating call
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable ran without a matching onDisable
    bool destroyed_ = false;
};

// CRTP base that implements clone() with the derived class's copy constructor.
template <class Derived>
class Behaviour : public Component {
public:
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }

protected:
    Behaviour() = default;
    Behaviour(const Behaviour&) = default;
};

}  // namespace platform
