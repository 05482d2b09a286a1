/*
 * Keeps an agent walking between random points around its spots. NavMeshWanderer supplies the
 * agent at start and calls WanderStep every frame, which does nothing until the current
 * destination is reached.
 */
#include "hazards/ai_random_nav_mesh.hpp"

#include "platform/core/random.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/navigation.hpp"

namespace hazards {

using namespace platform;

bool AIRandomNavMesh::WanderScript::hasReachedDestination() const {
    const NavMeshAgent* a = agent.get();
    return a && a->remainingDistance() <= a->stoppingDistance;
}

void AIRandomNavMesh::WanderScript::WanderStep(Engine& engine) {
    NavMeshAgent* a = agent.get();
    // The empty check must come before the draw, which would otherwise index an empty list.
    if (!a || Spots.empty() || !hasReachedDestination()) return;
    const WanderSpot& spot = Spots[size_t(engine.random().range(0, int(Spots.size())))];
    a->setDestination(RandomPosition(engine, spot));
}

Vec3 AIRandomNavMesh::WanderScript::RandomPosition(Engine& engine, const WanderSpot& spot) const {
    const GameObject* center = spot.Center.get();
    const Vec3 origin = center ? center->transform().position() : Vec3(0.0f);
    // The point comes from a full sphere, so it can lie above or below the ground; samplePosition
    // looks for mesh near it.
    const Vec3 point = engine.random().insideUnitSphere() * spot.WanderRadius + origin;
    NavMeshHit hit;
    engine.navigation().samplePosition(point, hit, spot.WanderRadius, Navigation::kAllAreas);
    return hit.position;
}

void NavMeshWanderer::start() {
    // An agent assigned beforehand is kept.
    if (!wander.agent) wander.agent = gameObject().getComponent<NavMeshAgent>();
}

void NavMeshWanderer::update() { wander.WanderStep(engine()); }

}  // namespace hazards
