/*
 * Turns the body a little further from its current rotation in each physics step. The speeds are
 * read once, in start; reversing negates the stored copy.
 */
#include "hazards/pendulum_axe.hpp"

#include "platform/physics/physics_body.hpp"

namespace hazards {

using namespace platform;

void PendulumAxe::start() {
    m_Rigidbody = gameObject().getComponent<Rigidbody>();
    m_EulerAngleVelocity = Vec3(speedX, speedY, speedZ);
}

void PendulumAxe::fixedUpdate() {
    Rigidbody* body = m_Rigidbody.get();
    if (!body) return;
    const float step = engine().time().deltaTime;
    // Multiplying on the right turns about the object's own axes: 90 degrees per second over a
    // 0.02 s step gives 1.8 degrees.
    body->moveRotation(transform().rotation() * quatFromEulerDegrees(m_EulerAngleVelocity * step));
    if (!patrol) return;
    patrolTimer += step;
    if (patrolTimer >= PATROL_TIME) {
        body->setVelocity(Vec3(0.0f));
        patrolTimer = 0;
        m_EulerAngleVelocity = -m_EulerAngleVelocity;
    }
}

}  // namespace hazards
