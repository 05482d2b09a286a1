/*
 * Moves an object at constant velocity along a random heading and redraws the heading at
 * intervals. Both start and update draw through calcuateNewMovementVector, which stores the
 * velocity that update then scales by the frame time.
 */
#include "hazards/ai_random.hpp"

#include <cmath>

#include <glm/geometric.hpp>

#include "platform/core/random.hpp"

namespace hazards {

using namespace platform;

void AIRandom::start() {
    latestDirectionChangeTime = 0;
    calcuateNewMovementVector();
}

bool AIRandom::planarDirection(float x, float z, Vec3& out) {
    const Vec3 d(x, 0, z);
    const float len = glm::length(d);
    // Written as a negation so that a NaN length is refused too; out is left untouched on failure.
    if (!(len > 0) || !std::isfinite(len)) return false;
    out = d / len;
    return true;
}

void AIRandom::calcuateNewMovementVector() {
    Random& r = engine().random();
    Vec3 d(0.0f);
    while (true) {
        const float x = r.range(-1.0f, 1.0f);
        const float z = r.range(-1.0f, 1.0f);
        if (planarDirection(x, z, d)) break;
    }
    movementDirection = d;
    // The speed is baked in here, so a changed characterVelocity shows only after the next draw.
    movementPerSecond = movementDirection * characterVelocity;
}

void AIRandom::update() {
    const float now = float(engine().time().time);
    if (now - latestDirectionChangeTime > directionChangeTime) {
        latestDirectionChangeTime = now;
        calcuateNewMovementVector();
    }
    const Vec3 p = transform().position();
    const float dt = engine().time().deltaTime;
    transform().setPosition({p.x + movementPerSecond.x * dt, 0, p.z + movementPerSecond.z * dt});
}

}  // namespace hazards
