/*
 * Flies a bullet at constant speed, ends it after its lifetime and settles what it hits.
 * fixedUpdate() sets the velocity anew on each step, so a changed direction takes effect on the
 * next one.
 */
#include "runner/bullet_controller.hpp"

#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/physics/physics.hpp"

namespace runner {

void BulletController::fixedUpdate() {
    platform::Engine& e = engine();
    timer += e.time().deltaTime;
    if (timer >= LIFETIME) e.destroy(&gameObject());
    // A zero direction has no unit vector: the bullet then stands still.
    const float length = glm::length(direction);
    // The speed does not depend on the direction's length: (3, 4) has length 5 and becomes (0.6,
    // 0.8), which at a SPEED of 30 gives (18, 24). An infinite or NaN length also stops the
    // bullet.
    const platform::Vec2 unit = length > 0 && std::isfinite(length) ? direction / length : platform::Vec2(0.0f);
    if (auto* body = gameObject().getComponent<platform::Rigidbody>())
        body->setVelocity(platform::Vec3(unit.x * SPEED, unit.y * SPEED, 0));
}

void BulletController::onTriggerEnter(platform::Collider& other) {
    platform::Engine& e = engine();
    platform::GameObject& o = other.gameObject();
    if (o.compareTag("Tree") || o.compareTag("Spike")) {
        e.destroy(&gameObject());
        e.destroy(&o);
    } else if (o.compareTag("Wall")) {
        e.destroy(&gameObject());
    }
}

}  // namespace runner
