#pragma once
// A collider's public setting (isTrigger, center, a box's size, a sphere's radius). It reads
// as the plain value; an assignment that changes the value tells the physics world, which
// looks at that collider at its next sync. So the sync never compares settings itself, and a
// step costs nothing for the colliders nobody touched.
#include "platform/core/math.hpp"

namespace platform {

class Collider;

// Tells the collider's physics world, if it keeps a record of the collider, that a setting
// changed (physics_components.cpp).
void noteColliderSettingChanged(Collider& collider);

template <class T>
class ColliderSetting {
public:
    ColliderSetting(Collider* owner, const T& value) : value_(value), owner_(owner) {}
    // A setting belongs to one collider: a copy is made only with its new owner named.
    ColliderSetting(Collider* owner, const ColliderSetting& other) : value_(other.value_), owner_(owner) {}
    ColliderSetting(const ColliderSetting&) = delete;
    ColliderSetting& operator=(const ColliderSetting& other) { return *this = other.value_; }
    ColliderSetting& operator=(const T& value) {
        if (!(value == value_)) {
            value_ = value;
            noteColliderSettingChanged(*owner_);
        }
        return *this;
    }

    operator const T&() const { return value_; }
    const T& get() const { return value_; }
    friend bool operator==(const ColliderSetting& a, const T& b) { return a.value_ == b; }

private:
    T value_;
    Collider* owner_;
};

}  // namespace platform
