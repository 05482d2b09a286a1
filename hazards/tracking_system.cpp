/*
 * Picks an initial target in start; update then caches the look rotation toward the target and
 * turns a bounded step closer to it each frame.
 */
#include "hazards/tracking_system.hpp"

#include <glm/gtx/norm.hpp>

#include "hazards/find_player.hpp"
#include "runner/player_controller.hpp"

namespace hazards {

using namespace platform;

void TrackingSystem::start() {
    player = findRunnerPlayer(engine());
    m_target = player ? &player->gameObject() : nullptr;
}

void TrackingSystem::update() {
    GameObject* target = m_target.get();
    if (!target) return;
    const Vec3 at = target->transform().position();
    // Squared length, so the limit is a move of 0.00001 units. Slow drift still counts, since it
    // is measured from the last stored position.
    if (glm::length2(at - m_lastKnownPosition) >= 1e-10f) {
        m_lastKnownPosition = at;
        m_lookAtRotation = lookRotation(at - transform().position(), Vec3(0, 1, 0));
    }
    const Quat now = transform().rotation();
    if (angleBetween(now, m_lookAtRotation) > 0.0f)
        transform().setRotation(rotateTowards(now, m_lookAtRotation, speed * engine().time().deltaTime));
}

}  // namespace hazards
