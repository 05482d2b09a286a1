#pragma once
// Colliders: the shapes physics sees. A collider belongs to the rigid body on its object or
// the nearest parent (attachedRigidbody); without one it is static. Shapes follow the
// object's world (lossy) scale. The Bullet side lives in the world, keyed by component id.
#include <memory>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace platform {

class Rigidbody;

// World-scaled shape of a collider, as physics builds it.
struct ColliderGeometry {
    enum class Kind { Box, Sphere } kind = Kind::Box;
    Vec3 halfExtents{0.0f};  // box: half size times |lossy scale| per axis
    float radius = 0;        // sphere: radius times the largest |lossy scale| axis
};

class Collider : public Component {
public:
    bool isTrigger = false;  // reports overlaps (onTrigger*) and never pushes anything
    Vec3 center{0.0f};       // in the object's local space (scaled with it)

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
    Collider(const Collider&) = default;
    Collider& operator=(const Collider&) = default;
};

class BoxCollider : public Collider {
public:
    Vec3 size{1.0f};
    Bounds bounds() const override;
    ColliderGeometry geometry() const override;
    Vec3 shapeSettings() const override { return size; }
    std::unique_ptr<Component> clone() const override { return std::make_unique<BoxCollider>(*this); }
    bool reusesStorage() const override { return reusesStorageAs(*this); }
    bool copyFrom(const Component& source) override { return copyAs(*this, source); }
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // scaled by the largest |lossy scale| axis
    Bounds bounds() const override;
    ColliderGeometry geometry() const override;
    Vec3 shapeSettings() const override { return Vec3(radius); }
    std::unique_ptr<Component> clone() const override { return std::make_unique<SphereCollider>(*this); }
    bool reusesStorage() const override { return reusesStorageAs(*this); }
    bool copyFrom(const Component& source) override { return copyAs(*this, source); }
};

}  // namespace platform
