#pragma once
// Colliders: the shapes physics sees. A collider belongs to the rigid body on its object or
// the nearest parent (attachedRigidbody); without one it is static. Shapes follow the
// object's world (lossy) scale. The Bullet side lives in the world, keyed by component id.
#include <memory>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/physics/collider_setting.hpp"

namespace platform {

class PhysicsWorld;
class Rigidbody;

// World-scaled shape of a collider, as physics builds it.
struct ColliderGeometry {
    enum class Kind { Box, Sphere } kind = Kind::Box;
    Vec3 halfExtents{0.0f};  // box: half size times |lossy scale| per axis
    float radius = 0;        // sphere: radius times the largest |lossy scale| axis
};

// The settings are ColliderSetting values: assigned as plain fields, and an assignment that
// changes one is seen at the next physics step.
class Collider : public Component {
public:
    ColliderSetting<bool> isTrigger{this, false};  // reports overlaps (onTrigger*) and never pushes anything
    ColliderSetting<Vec3> center{this, Vec3(0.0f)};  // in the object's local space (scaled with it)

    // World axis-aligned box of the shape, computed from the transform (no physics step needed).
    virtual Bounds bounds() const = 0;
    // The shape at the object's current world scale.
    virtual ColliderGeometry geometry() const = 0;
    // The shape's own settings (box size, sphere radius): with the world scale they decide
    // geometry(), so physics works the shape out again only when one of them changed.
    virtual Vec3 shapeSettings() const = 0;
    // The rigid body on this object or the nearest parent, or nullptr.
    Rigidbody* attachedRigidbody() const;
    // World position of `center`.
    Vec3 worldCenter() const;

    void awake() override;      // registers with engine().physics()
    void onDestroy() override;  // unregisters

protected:
    Collider() = default;
    Collider(const Collider& other) : Component(other), isTrigger(this, other.isTrigger), center(this, other.center) {}
    Collider& operator=(const Collider& other) {
        Component::operator=(other);
        isTrigger = other.isTrigger;
        center = other.center;
        return *this;
    }

private:
    friend void noteColliderSettingChanged(Collider& collider);
    // The world keeping a record of this collider: set while it is registered (awake to
    // onDestroy), never copied.
    PhysicsWorld* world_ = nullptr;
};

class BoxCollider : public Collider {
public:
    ColliderSetting<Vec3> size{this, Vec3(1.0f)};
    BoxCollider() = default;
    BoxCollider(const BoxCollider& other) : Collider(other), size(this, other.size) {}
    BoxCollider& operator=(const BoxCollider&) = default;
    Bounds bounds() const override;
    ColliderGeometry geometry() const override;
    Vec3 shapeSettings() const override { return size; }
    std::unique_ptr<Component> clone() const override { return std::make_unique<BoxCollider>(*this); }
    bool reusesStorage() const override { return reusesStorageAs(*this); }
    bool copyFrom(const Component& source) override { return copyAs(*this, source); }
};

class SphereCollider : public Collider {
public:
    ColliderSetting<float> radius{this, 0.5f};  // scaled by the largest |lossy scale| axis
    SphereCollider() = default;
    SphereCollider(const SphereCollider& other) : Collider(other), radius(this, other.radius) {}
    SphereCollider& operator=(const SphereCollider&) = default;
    Bounds bounds() const override;
    ColliderGeometry geometry() const override;
    Vec3 shapeSettings() const override { return Vec3(radius); }
    std::unique_ptr<Component> clone() const override { return std::make_unique<SphereCollider>(*this); }
    bool reusesStorage() const override { return reusesStorageAs(*this); }
    bool copyFrom(const Component& source) override { return copyAs(*this, source); }
};

}  // namespace platform
