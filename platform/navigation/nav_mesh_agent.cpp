/*
 * Forwards commands and queries to the engine's navigation, passing the agent itself, and uses the
 * component hooks to join and leave it; the agent computes no movement of its own.
 */
#include "platform/navigation/nav_mesh_agent.hpp"

#include "platform/core/engine.hpp"
#include "platform/navigation/navigation.hpp"

namespace platform {

Navigation& NavMeshAgent::nav() const { return engine().navigation(); }

bool NavMeshAgent::setDestination(Vec3 target) { return nav().setDestination(*this, target); }
float NavMeshAgent::remainingDistance() const { return nav().remainingDistance(*this); }
bool NavMeshAgent::pathPending() const { return nav().pathPending(*this); }
bool NavMeshAgent::isOnNavMesh() const { return nav().isOnNavMesh(*this); }
Vec3 NavMeshAgent::velocity() const { return nav().velocity(*this); }
bool NavMeshAgent::warp(Vec3 position) { return nav().warp(*this, position); }

void NavMeshAgent::onEnable() { nav().addAgent(*this); }
void NavMeshAgent::onDisable() { nav().removeAgent(*this); }
// Removal may already have happened in onDisable, so a navigation has to accept an agent it no
// longer holds.
void NavMeshAgent::onDestroy() { nav().removeAgent(*this); }

}  // namespace platform
