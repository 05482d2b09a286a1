#pragma once
// Navigation: the path finder behind NavMeshAgent. The engine owns one (over Recast and
// Detour unless a test installs the recording fake) and steps it every frame after the
// per-frame hooks: it rebuilds the mesh when the walkable geometry changed, moves every
// agent along its path and writes the agents' positions back to their transforms.
//
// Walkable geometry is every usable NavMeshSource on an object with a box collider that
// no dynamic rigid body moves. A source that is not walkable is an obstacle the mesh keeps
// clear of. The geometry is compared with the last build each frame (cheap: a few numbers
// per source); the mesh is rebuilt only when it differs.
#include <cstdint>
#include <limits>

#include "platform/core/math.hpp"

namespace platform {

class Engine;
class NavMeshAgent;

// The result of a nearest-point query.
struct NavMeshHit {
    Vec3 position{0.0f};  // the nearest point on the mesh; the query point itself when nothing was found
    float distance = std::numeric_limits<float>::infinity();
    int mask = 0;          // area bit of the polygon found
    bool hit = false;
};

// How the mesh is built: for agents of this size, on a grid of this resolution.
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;  // degrees
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    int maxAgents = 512;
};

class Navigation {
public:
    static constexpr int kAllAreas = -1;
    static constexpr int kMaxAreas = 16;  // areas 0..15; a mask has one bit per area

    virtual ~Navigation() = default;

    // One frame: rebuild if the walkable geometry changed, then move the agents.
    virtual void update(float deltaTime) = 0;
    // Builds now from the current geometry (whether or not it changed).
    virtual void rebuild() = 0;
    // True when there is a mesh with at least one polygon.
    virtual bool hasMesh() const = 0;
    // How many times a mesh was built.
    virtual int buildCount() const = 0;

    // The nearest point on the mesh within maxDistance of source, on an area of areaMask.
    virtual bool samplePosition(Vec3 source, NavMeshHit& hit, float maxDistance, int areaMask) = 0;

    // Agents (called by NavMeshAgent).
    virtual void addAgent(NavMeshAgent& agent) = 0;
    virtual void removeAgent(NavMeshAgent& agent) = 0;
    // Plans a path to the point nearest `destination` and starts walking it; false (the agent
    // keeps what it had) when the agent or the point is off the mesh.
    virtual bool setDestination(NavMeshAgent& agent, Vec3 destination) = 0;
    // Distance along the current path to its end; 0 without a destination.
    virtual float remainingDistance(const NavMeshAgent& agent) const = 0;
    virtual bool isOnNavMesh(const NavMeshAgent& agent) const = 0;
    virtual bool pathPending(const NavMeshAgent& agent) const = 0;
    virtual Vec3 velocity(const NavMeshAgent& agent) const = 0;
    // Moves the agent to the point at once (no path); false when it is off the mesh.
    virtual bool warp(NavMeshAgent& agent, Vec3 position) = 0;

    NavMeshBuildSettings settings;
};

}  // namespace platform
