/*
 * Picks a random start angle about y, then turns in fixed steps by reading the local angles back
 * and adding to them.
 */
#include "scenery/rotator.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/random.hpp"
#include "platform/core/transform.hpp"

namespace scenery {

void Rotator::start() {
    transform().setEulerAngles({rotX, engine().random().range(minRotY, maxRotY), rotZ});
}

void Rotator::fixedUpdate() {
    const float step = engine().time().deltaTime;
    const platform::Vec3 a = transform().localEulerAngles();
    // At speedY 200, a 0.02 s step adds 4 degrees.
    transform().setLocalEulerAngles({a.x + speedX * step, a.y + speedY * step, a.z + speedZ * step});
}

}  // namespace scenery
