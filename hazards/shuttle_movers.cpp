/*
 * Pushes a body along one axis and turns it round on a timer. The base class runs the cycle;
 * subclasses supply the axis and the draw that start turns into the first direction.
 */
#include "hazards/shuttle_movers.hpp"

#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/physics/physics_body.hpp"

namespace hazards {

using namespace platform;

void ShuttleMover::start() {
    body_ = gameObject().getComponent<Rigidbody>();
    if (!body_) logWarning("'" + gameObject().name() + "' shuttles without a rigid body: it stays put");
    direction = directionFor(axis(), drawDirection());
}

void ShuttleMover::update() {
    if (!patrol) return;
    Rigidbody* body = body_.get();
    const float dt = engine().time().deltaTime;
    patrolTimer += dt;
    if (patrolTimer >= PATROL_TIME) {
        if (body) body->setVelocity(Vec3(0.0f));
        patrolTimer = 0;
        direction = -direction;
    }
    // The force is scaled by frame time: 1500 at 0.02 s pushes with 30.
    if (body) body->addForce(direction * PATROL_FORCE * dt, ForceMode::Force);
}

float SpikeHorizontal::drawDirection() { return engine().random().range(0.0f, 1.0f); }
float SpikeVertical::drawDirection() { return engine().random().range(0.0f, 1.0f); }
// The range sets the odds, as the draw is compared with 0.5: 0 to 1 is about even, while 0.6 to 1
// starts along the positive axis every time.
float BlockMovesHorizontal::drawDirection() { return engine().random().range(minRandomRange, maxRandomRange); }
float BlockMovesVertical::drawDirection() { return engine().random().range(minRandomRange, maxRandomRange); }

}  // namespace hazards
