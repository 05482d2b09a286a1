#include "hazards/ai_random.hpp"

#include <glm/geometric.hpp>

#include "platform/core/random.hpp"

namespace hazards {

using namespace platform;

void AIRandom::start() {
    latestDirectionChangeTime = 0;
    calcuateNewMovementVector();
}

void AIRandom::calcuateNewMovementVector() {
    Random& r = engine().random();
    Vec3 d(0.0f);
    do {
        d = Vec3(r.range(-1.0f, 1.0f), 0, r.range(-1.0f, 1.0f));
    } while (d.x == 0 && d.z == 0);
    movementDirection = glm::normalize(d);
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
