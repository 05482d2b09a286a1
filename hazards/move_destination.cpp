/*
 * Finds the agent once at start but looks the goal up anew in each physics step, so a replaced
 * goal object is picked up.
 */
#include "hazards/move_destination.hpp"

#include "platform/navigation/nav_mesh_agent.hpp"

namespace hazards {

using namespace platform;

void MoveDestination::start() { agent = gameObject().getComponent<NavMeshAgent>(); }

void MoveDestination::fixedUpdate() {
    goal = engine().findWithTag("Respawn");
    GameObject* g = goal.get();
    NavMeshAgent* a = agent.get();
    if (g && a) a->setDestination(g->transform().position());
}

}  // namespace hazards
