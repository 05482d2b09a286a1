/*
 * Scans the range list each frame and writes the winner to both the tracker and the shooter. The
 * aiState rule selects one of four wrappers, which share the scan in choose and differ only in
 * score and direction. The sibling components are looked up once, in start.
 */
#include "hazards/turret_ai.hpp"

#include <glm/geometric.hpp>

#include "hazards/health.hpp"
#include "hazards/range_checker.hpp"
#include "hazards/shooting_system.hpp"
#include "hazards/tracking_system.hpp"

namespace hazards {

using platform::GameObject;

void TurretAi::start() {
    m_tracker = gameObject().getComponent<TrackingSystem>();
    m_shooter = gameObject().getComponent<ShootingSystem>();
    m_range = gameObject().getComponent<RangeChecker>();
}

void TurretAi::update() {
    if (!m_tracker || !m_shooter || !m_range) return;
    switch (aiState) {
        case AiStates::NEAREST: TargetNearest(); break;
        case AiStates::FURTHEST: TargetFurthest(); break;
        case AiStates::WEAKEST: TargetWeakest(); break;
        case AiStates::STRONGEST: TargetStrongest(); break;
        // A scene value outside 0 to 3 leaves the previous targets in place.
        default: break;
    }
}

void TurretAi::TargetNearest() { choose(Score::Distance, true); }
void TurretAi::TargetFurthest() { choose(Score::Distance, false); }
void TurretAi::TargetWeakest() { choose(Score::MaxHealth, true); }
void TurretAi::TargetStrongest() { choose(Score::MaxHealth, false); }

void TurretAi::choose(Score score, bool smallest) {
    TrackingSystem* tracker = m_tracker.get();
    ShootingSystem* shooter = m_shooter.get();
    RangeChecker* range = m_range.get();
    if (!tracker || !shooter || !range) return;
    const platform::Vec3 own = transform().position();
    GameObject* best = nullptr;
    double bestScore = 0;
    for (const auto& entry : range->m_targets) {
        GameObject* candidate = entry.get();
        if (!candidate) continue;
        double s = 0;
        if (score == Score::Distance) {
            s = glm::distance(own, candidate->transform().position());
        } else {
            const Health* health = candidate->getComponent<Health>();
            if (!health) continue;
            // Ranks by maximum health, so WEAKEST means the smallest maximum, not the least health
            // left.
            s = health->maxHealth;
        }
        // The first usable candidate wins whatever its score, so the initial bestScore of 0 is
        // never compared. With smallest set, distances 4, 2, 2 select the second entry.
        if (!best || (smallest ? s < bestScore : s > bestScore)) {
            best = candidate;
            bestScore = s;
        }
    }
    // With no usable candidate best is null, which clears both targets instead of keeping an old
    // one.
    tracker->m_target = best;
    shooter->m_target = best;
}

}  // namespace hazards
