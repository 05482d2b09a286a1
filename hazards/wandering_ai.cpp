/*
 * Steers a navigation agent either to its target or to random points. Each update makes the choice
 * afresh in Zambie; onEnable prepares the agent and timer, and start finds the target.
 */
#include "hazards/wandering_ai.hpp"

#include <glm/geometric.hpp>

#include "hazards/find_player.hpp"
#include "platform/core/random.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/navigation.hpp"

namespace hazards {

using namespace platform;

void WanderingAI::onEnable() {
    agent = gameObject().getComponent<NavMeshAgent>();
    // The timer starts full: with a scene value of 3 or more the first wandering frame picks a
    // point, since no draw exceeds 3.
    timer = wanderTimer;
}

void WanderingAI::start() {
    if (!agent) agent = gameObject().getComponent<NavMeshAgent>();  // added after this component
    player = findRunnerPlayer(engine());
    MyTarget = player ? &player->gameObject() : nullptr;
}

void WanderingAI::Zambie() {
    NavMeshAgent* a = agent.get();
    GameObject* target = MyTarget.get();
    if (target && glm::distance(transform().position(), target->transform().position()) <= DistanceToAttack) {
        Chase();
        // Leaves before the timer advances, so time spent chasing does not count towards the next
        // wander point.
        return;
    }
    // With a fresh draw each frame, a timer at 1.75 passes with chance (1.75 - 0.5) / 2.5, one
    // half.
    wanderTimer = engine().random().range(0.5f, 3.0f);
    timer += engine().time().deltaTime;
    if (timer >= wanderTimer) {
        const Vec3 point = RandomNavSphere(engine(), transform().position(), wanderRadius, Navigation::kAllAreas);
        if (a) a->setDestination(point);
        timer = 0;
    }
}

void WanderingAI::Chase() {
    NavMeshAgent* a = agent.get();
    GameObject* target = MyTarget.get();
    if (a && target) a->setDestination(target->transform().position());
}

Vec3 WanderingAI::RandomNavSphere(Engine& engine, Vec3 origin, float dist, int layermask) {
    const Vec3 point = engine.random().insideUnitSphere() * dist + origin;
    NavMeshHit hit;
    engine.navigation().samplePosition(point, hit, dist, layermask);
    return hit.position;
}

}  // namespace hazards
