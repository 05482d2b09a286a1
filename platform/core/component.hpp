#pragma once
// Component: a behaviour attached to a scene object. The engine calls its hooks; every
// hook is optional. Hooks run only while the component is enabled and its object is
// active in the hierarchy. Derive from Behaviour<T> to get copying for instantiation.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/core/hook_list.hpp"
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

    // Hooks. The empty defaults of the per-frame ones note that the class has none, so the
    // engine stops calling them.
    virtual void awake() {}        // creation, once, when first active
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}        // first frame, before the first update
    virtual void update() { lacksHooks_ |= hookBit(Hook::Update); }           // every frame
    virtual void lateUpdate() { lacksHooks_ |= hookBit(Hook::LateUpdate); }   // every frame after all movement
    virtual void fixedUpdate() { lacksHooks_ |= hookBit(Hook::FixedUpdate); }  // every physics step
    virtual void onTriggerEnter(Collider&) { lacksHooks_ |= hookBit(Hook::TriggerEnter); }
    virtual void onTriggerStay(Collider&) { lacksHooks_ |= hookBit(Hook::TriggerStay); }
    virtual void onTriggerExit(Collider&) { lacksHooks_ |= hookBit(Hook::TriggerExit); }
    virtual void onCollisionEnter(const Collision&) { lacksHooks_ |= hookBit(Hook::CollisionEnter); }
    virtual void onCollisionStay(const Collision&) { lacksHooks_ |= hookBit(Hook::CollisionStay); }
    virtual void onCollisionExit(const Collision&) { lacksHooks_ |= hookBit(Hook::CollisionExit); }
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

    // False once the hook has turned out to be the empty default (the class has none).
    bool mayHaveHook(Hook h) const { return !lacksHook(h); }

    // Components are kept in slabs by size (see BlockPool), as scene objects are: a scene that
    // goes frees no heap block per component, and components made in a row lie in a row.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, std::align_val_t align);
    static void operator delete(void* p, std::size_t size) noexcept;
    static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept;

    // Deep copy of the component for instantiation (handles are remapped by the caller's scope).
    virtual std::unique_ptr<Component> clone() const = 0;
    // Instantiation reuses destroyed components: a class that allows it answers true and, on a
    // destroyed component of its own class, copyFrom assigns the source to it as the copy
    // constructor would copy it (see copyAs). A class deriving from it without saying so
    // again is always copied by clone().
    virtual bool reusesStorage() const { return false; }
    virtual bool copyFrom(const Component& source) {
        (void)source;
        return false;
    }

protected:
    Component() = default;
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
    // Leaves the component as the copy constructor makes one: the engine's bookkeeping fresh.
    Component& operator=(const Component& other);

private:
    friend class Engine;
    friend class GameObject;
    friend class ComponentIndex;
    friend class HookList;
    friend class SparePool;
    enum : uint8_t { kHookOut, kHookJoining, kHookListed };
    static constexpr uint16_t hookBit(Hook h) { return static_cast<uint16_t>(1u << static_cast<unsigned>(h)); }
    bool lacksHook(Hook h) const { return (lacksHooks_ & hookBit(h)) != 0; }
    GameObject* owner_ = nullptr;
    uint64_t serial_ = 0;             // creation order across the engine
    uint32_t slot_ = 0;               // place in the engine's list of components
    uint32_t typeBucket_ = UINT32_MAX;  // place in the engine's index by type
    uint32_t typeSlot_ = 0;
    uint32_t hookSlot_[kHookCount] = {};  // place in each per-frame hook list
    uint8_t hookState_[kHookCount] = {};  // kHookOut, kHookJoining or kHookListed per list
    uint16_t lacksHooks_ = 0;             // hooks found to be the empty default
    bool hadSequence_ = false;        // ever started a timed sequence
    bool hadInvoke_ = false;          // ever scheduled a repeating call
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable ran without a matching onDisable
    bool destroyed_ = false;
};

// For reusesStorage() and copyFrom(): a class reuses a destroyed component when it is exactly
// T and copy-assignable; the assignment then makes it a copy of the source.
template <class T>
bool reusesStorageAs(const T& self) {
    return std::is_copy_assignable_v<T> && typeid(self) == typeid(T);
}
template <class T>
bool copyAs(T& self, const Component& source) {
    if constexpr (std::is_copy_assignable_v<T>) {
        if (typeid(self) != typeid(T) || typeid(source) != typeid(T)) return false;
        self = static_cast<const T&>(source);
        return true;
    } else {
        return false;
    }
}

// CRTP base that implements clone() with the derived class's copy constructor.
template <class Derived>
class Behaviour : public Component {
public:
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    bool reusesStorage() const override { return reusesStorageAs(static_cast<const Derived&>(*this)); }
    bool copyFrom(const Component& source) override { return copyAs(static_cast<Derived&>(*this), source); }

protected:
    Behaviour() = default;
    Behaviour(const Behaviour&) = default;
    Behaviour& operator=(const Behaviour&) = default;
};

}  // namespace platform
