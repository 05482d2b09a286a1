#pragma once
// 2D trigger overlaps on the x-y plane, with enter and stay notices, plus a minimal 2D body.
// No library: shapes are boxes (turned by the object's rotation about z) and circles, placed
// at the object's world position plus offset and scaled by its lossy x/y scale.
//
// Physics2D::step() runs once per fixed step, after the 3D step:
//  1. bodies move: a dynamic Rigidbody2D gains gravity * gravityScale * step in velocity, then
//     every usable body moves by velocity * step (kinematic bodies: velocity only). There is
//     no collision response.
//  2. every pair of usable 2D colliders where at least one is a trigger, on different objects
//     and not on the same Rigidbody2D, is tested; touching counts as overlapping.
//  3. a pair overlapping for the first time gets onTriggerEnter2D, on later steps
//     onTriggerStay2D, on every usable component of both objects (each gets the other
//     collider), in the order of the pair's ids. A pair that stops overlapping (or whose
//     collider is disabled, deactivated or destroyed) is forgotten without a notice.
#include <memory>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace platform {

class Engine;
class Rigidbody2D;

// A 2D collider's shape in world space.
struct Shape2D {
    enum class Kind { Box, Circle } kind = Kind::Box;
    Vec2 center{0.0f};
    Vec2 axisX{1.0f, 0.0f}, axisY{0.0f, 1.0f};  // box axes (unit)
    Vec2 halfExtents{0.0f};                     // box
    float radius = 0;                           // circle
    Vec2 min() const;                           // world axis-aligned bounds
    Vec2 max() const;
    bool overlaps(const Shape2D& other) const;  // touching counts
};

class Collider2D : public Component {
public:
    bool isTrigger = false;
    Vec2 offset{0.0f};  // in the object's local space (scaled and turned with it)

    virtual Shape2D worldShape() const = 0;
    Vec2 worldCenter() const;
    Rigidbody2D* attachedRigidbody() const;  // on this object or the nearest parent
    bool overlaps(const Collider2D& other) const { return worldShape().overlaps(other.worldShape()); }

    void awake() override;      // registers with engine().physics2D()
    void onDestroy() override;  // unregisters

protected:
    Collider2D() = default;
    Collider2D(const Collider2D&) = default;
    Collider2D& operator=(const Collider2D&) = default;
};

class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1.0f};
    Shape2D worldShape() const override;
    std::unique_ptr<Component> clone() const override { return std::make_unique<BoxCollider2D>(*this); }
    bool reusesStorage() const override { return reusesStorageAs(*this); }
    bool copyFrom(const Component& source) override { return copyAs(*this, source); }
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;  // scaled by the larger of |lossy scale| x and y
    Shape2D worldShape() const override;
    std::unique_ptr<Component> clone() const override { return std::make_unique<CircleCollider2D>(*this); }
    bool reusesStorage() const override { return reusesStorageAs(*this); }
    bool copyFrom(const Component& source) override { return copyAs(*this, source); }
};

class Rigidbody2D : public Behaviour<Rigidbody2D> {
public:
    Vec2 velocity{0.0f};
    float gravityScale = 1;
    bool isKinematic = false;  // kinematic: moved by its velocity only, no gravity

    void awake() override;
    void onDestroy() override;
};

class Physics2D {
public:
    explicit Physics2D(Engine& engine);
    ~Physics2D();
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    // Gravity for dynamic 2D bodies, default (0, -9.81).
    Vec2 gravity() const;
    void setGravity(Vec2 g);

    // One fixed step of engine().time().fixedDeltaTime: move bodies, find overlaps, notify.
    void step();

    // Registration, called by the components. Adding twice is harmless.
    void add(Collider2D& collider);
    void remove(Collider2D& collider);
    void add(Rigidbody2D& body);
    void remove(Rigidbody2D& body);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
