// Rigidbody and collider components: settings plus calls into the world, which keeps the
// Bullet objects keyed by component id.
#include <algorithm>
#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/physics_internal.hpp"

namespace platform {

// ------------------------------------------------------------------ colliders

Rigidbody* Collider::attachedRigidbody() const { return gameObject().getComponentInParent<Rigidbody>(); }

Vec3 Collider::worldCenter() const {
    const Transform& t = transform();
    // With a zero center the matrix product would only give the object's own position, so that
    // case skips building the matrix. Otherwise w = 1 lets the translation apply: center (1, 0, 0)
    // on an unrotated object at (5, 0, 0) with scale 2 gives (7, 0, 0).
    const Vec3 c = center;
    if (c == Vec3(0.0f)) return t.position();
    return Vec3(t.localToWorldMatrix() * Vec4(c, 1.0f));
}

void Collider::awake() {
    world_ = &engine().physics();
    world_->add(*this);
}
void Collider::onDestroy() {
    // The pointer is null if awake never ran, and clearing it afterwards stops later setting
    // changes from reaching the world.
    if (world_) world_->remove(*this);
    world_ = nullptr;
}

void noteColliderSettingChanged(Collider& collider) {
    // Settings assigned before awake or after onDestroy find no world and are simply stored.
    if (collider.world_) collider.world_->settingsChanged(collider);
}

ColliderGeometry BoxCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Box;
    // The absolute value keeps extents non-negative under mirrored scales: size (1, 2, 1) at scale
    // (-2, 1, 1) gives (1, 1, 0.5).
    g.halfExtents = glm::abs(size.get() * transform().lossyScale()) * 0.5f;
    return g;
}

Bounds BoxCollider::bounds() const {
    Vec3 h = geometry().halfExtents;
    glm::mat3 r = glm::mat3_cast(transform().rotation());
    // Extents of a rotated box: each world axis sums |r_ij| * h_j.
    Vec3 e{0.0f};
    // glm matrices are indexed column first, so r[col] is the box's local axis in world space.
    // Half extents (1, 2, 0.5) turned 90 degrees about z become (2, 1, 0.5).
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) e[row] += std::abs(r[col][row]) * h[col];
    return Bounds{worldCenter(), e};
}

ColliderGeometry SphereCollider::geometry() const {
    Vec3 s = glm::abs(transform().lossyScale());
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Sphere;
    // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, -3, 2) gives
    // 1.5.
    g.radius = std::abs(radius) * std::max({s.x, s.y, s.z});
    return g;
}

Bounds SphereCollider::bounds() const { return Bounds{worldCenter(), Vec3(geometry().radius)}; }

// ------------------------------------------------------------------ rigid body

namespace {
PhysicsWorld::Impl::BodyRec& recordOf(Rigidbody& rb) {
    return rb.engine().physics().impl().ensureBody(rb);
}
}  // namespace

void Rigidbody::awake() { engine().physics().add(*this); }
void Rigidbody::onDestroy() { engine().physics().remove(*this); }

Vec3 Rigidbody::velocity() const {
    auto& b = recordOf(const_cast<Rigidbody&>(*this));
    // Once the Bullet body exists it holds the current velocity; the record's field only serves
    // until then.
    return b.body ? fromBt(b.body->getLinearVelocity()) : b.velocity;
}

void Rigidbody::setVelocity(Vec3 v) {
    auto& b = recordOf(*this);
    if (b.body)
        b.body->setLinearVelocity(toBt(v));
    else
        b.velocity = v;
}

Vec3 Rigidbody::angularVelocity() const {
    auto& b = recordOf(const_cast<Rigidbody&>(*this));
    return b.body ? fromBt(b.body->getAngularVelocity()) : b.angularVelocity;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    auto& b = recordOf(*this);
    if (b.body)
        b.body->setAngularVelocity(toBt(w));
    else
        b.angularVelocity = w;
}

void Rigidbody::addForce(Vec3 f, ForceMode mode) {
    auto& b = recordOf(*this);
    // Calls add up until the step, with one sum per mode because mass and step length enter each
    // differently.
    b.hasRequests = true;
    switch (mode) {
        case ForceMode::Force: b.force += f; break;
        case ForceMode::Acceleration: b.linearAcceleration += f; break;
        case ForceMode::Impulse: b.impulse += f; break;
        case ForceMode::VelocityChange: b.deltaVelocity += f; break;
    }
}

void Rigidbody::addTorque(Vec3 t, ForceMode mode) {
    auto& b = recordOf(*this);
    b.hasRequests = true;
    switch (mode) {
        case ForceMode::Force: b.torque += t; break;
        case ForceMode::Acceleration: b.angularAcceleration += t; break;
        case ForceMode::Impulse: b.torqueImpulse += t; break;
        case ForceMode::VelocityChange: b.deltaAngular += t; break;
    }
}

void Rigidbody::movePosition(Vec3 p) {
    auto& b = recordOf(*this);
    // Unlike forces, a second call before the step replaces the first target.
    b.movePosition = p;
    b.hasMovePosition = true;
}

void Rigidbody::moveRotation(Quat q) {
    auto& b = recordOf(*this);
    // Bullet expects unit rotations, and glm turns a zero-length quaternion into identity here.
    b.moveRotation = glm::normalize(q);
    b.hasMoveRotation = true;
}

}  // namespace platform
