#pragma once
// 3D physics in the scene's terms (rigid bodies, box and sphere colliders, triggers,
// gravity, ray casts, contact notices). Implemented over Bullet; game code never sees it.
//
// Bullet owns bodies, the scene owns transforms. Each step:
//  1. sync: colliders that are usable (awoken, enabled, object active in the hierarchy) are
//     in the Bullet world, others are taken out. Static colliders and kinematic bodies follow
//     their transforms; dynamic bodies are placed at their transform only when code moved it
//     (Transform::changeCount changed) and keep their velocity then.
//  2. Bullet steps once, by exactly the step length.
//  3. dynamic bodies write their placement back (Transform::setFromPhysics).
//  4. contact notices, see below.
//
// Contact notices. A pair of colliders is "in contact" after a step when Bullet's manifolds
// have a point between them that overlaps (distance <= kContactSlop). The set of pairs is
// compared with the previous step's set: new pairs get Enter, kept pairs Stay, lost pairs
// Exit. If either collider is a trigger the notice is onTrigger*(other collider), otherwise
// onCollision*(Collision with the other side's data). Notices go to every usable component
// of both colliders' objects (and of the rigid body's object, when the body sits on a parent),
// after the step, in the order of the pair's ids, so runs repeat exactly.
//  - RULE: a pair produces notices only if at least one side has a rigid body (dynamic or
//    kinematic). Static-with-static never does, so a moving trigger volume needs a (kinematic)
//    Rigidbody. Colliders of the same rigid body never pair with each other.
//  - A pair whose collider was deactivated or disabled ends with an Exit to the side that is
//    still there. A pair whose collider was destroyed (or queued for destruction) just
//    disappears: no Exit to either side.
//
// Ray casts and overlap queries first bring the world up to date with the scene (membership
// and placement), so they see objects where code has just put them.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/physics/physics_collider.hpp"
#include "platform/physics/physics_contact.hpp"

namespace platform {

class Engine;

// Distance under which a contact point counts as touching. Bodies resting on each other
// hover around zero distance; the slop keeps such a pair from flickering out of contact.
inline constexpr float kContactSlop = 1e-3f;

class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The one global gravity vector, default (0, -9.81, 0). A change takes effect on the next step.
    Vec3 gravity() const;
    void setGravity(Vec3 g);

    // One physics step (called by the engine once per fixed step, after the fixedUpdate hooks):
    // push moved transforms in, step, write bodies back, deliver contacts.
    void simulate(float stepSeconds);

    // Closest hit along the ray within maxDistance (clamped to 1e6); direction need not be unit
    // length (zero: no hit). Triggers are hit unless hitTriggers is false.
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, bool hitTriggers = true) const;
    // Every hit along the ray (triggers included), nearest first.
    std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance) const;
    // Colliders (triggers included) overlapping the sphere, in id order.
    std::vector<Collider*> overlapSphere(Vec3 center, float radius) const;

    // Bullet collision objects now in the world: rigid bodies plus colliders that are not part
    // of a body (static colliders, triggers).
    size_t bodyCount() const;

    // Registration, called by the components (awake / onDestroy). Adding twice is harmless;
    // removing destroys the Bullet objects at once.
    void add(Collider& collider);
    void remove(Collider& collider);
    void add(Rigidbody& body);
    void remove(Rigidbody& body);
    // Room made ahead for this many colliders and bodies to enter in play (records, look-up
    // entries, lists and Bullet's blocks), so that they allocate nothing. It is made after
    // the next step, once that step has taken in what the scene holds then; requests before
    // it add up. A scene load asks for its templates' copies ready.
    void reserve(size_t colliders, size_t bodies);
    // Room in Bullet's pair cache for the pairs of this many colliders, made at once.
    void reservePairs(size_t colliders);
    // Called by the engine when an object with colliders moved, changed activity, had a
    // component switched or was queued for destruction: its colliders are looked at again at
    // the next sync. The sync visits only such colliders, those whose settings changed, and
    // triggers that follow a body.
    void objectChanged(GameObject& object);
    // A setting of the collider was assigned a new value (see ColliderSetting).
    void settingsChanged(Collider& collider);

    // Internal: the Bullet side, used by the physics components.
    struct Impl;
    Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
