#pragma once
// Rigidbody: puts a scene object under 3D physics. The Bullet body lives in the world
// (PhysicsWorld), keyed by this component's id, so copying the component for
// instantiation copies only its settings; the copy gets its own body.
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace platform {

// How addForce / addTorque interpret their argument.
enum class ForceMode {
    Force,          // newtons, applied over the next step (scaled by 1/mass)
    Acceleration,   // metres per second squared, applied over the next step (mass ignored)
    Impulse,        // newton seconds, one velocity change at the next step (scaled by 1/mass)
    VelocityChange  // a velocity change at the next step (mass ignored)
};

class Rigidbody : public Behaviour<Rigidbody> {
public:
    float mass = 1;             // kilograms; non-positive values fall back to 1 (with a warning)
    float drag = 0;             // each step scales the velocity by max(0, 1 - drag * step)
    float angularDrag = 0.05f;  // the same for the angular velocity
    bool useGravity = true;
    bool isKinematic = false;   // moved only by code (transform or movePosition), pushes dynamic bodies
    bool freezeRotation = false;

    // Velocities in world space. Before the body first enters the world they are stored and
    // used when it does. Leaving the world (object deactivated) resets them to zero.
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // radians per second
    void setAngularVelocity(Vec3 w);

    // Forces, torques and impulses all take effect at the next physics step; they are
    // ignored for kinematic bodies.
    void addForce(Vec3 f, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 t, ForceMode mode = ForceMode::Force);

    // Moves the body at the next step. A kinematic body gets the velocity of that move (it
    // pushes what it meets); a dynamic body is placed there and keeps its velocity.
    void movePosition(Vec3 p);
    void moveRotation(Quat q);

    void awake() override;      // registers with engine().physics()
    void onDestroy() override;  // unregisters
};

}  // namespace platform
