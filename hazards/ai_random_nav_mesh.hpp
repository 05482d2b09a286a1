#pragma once
// AIRandomNavMesh: a wander routine over configured spots: whenever its agent has reached its
// destination, it heads for a random point on the mesh round a spot picked at random.
// `NavMeshWanderer` is the component that owns one routine and runs it every frame.
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace platform {
class NavMeshAgent;
}

namespace hazards {

class AIRandomNavMesh : public platform::Behaviour<AIRandomNavMesh> {
public:
    struct WanderSpot {
        platform::Ref<platform::GameObject> Center;
        float WanderRadius = 0;
    };

    struct WanderScript {
        std::vector<WanderSpot> Spots;
        platform::Ref<platform::NavMeshAgent> agent;

        void WanderStep(platform::Engine& engine);
        bool hasReachedDestination() const;
        platform::Vec3 RandomPosition(platform::Engine& engine, const WanderSpot& spot) const;
    };
};

class NavMeshWanderer : public platform::Behaviour<NavMeshWanderer> {
public:
    AIRandomNavMesh::WanderScript wander;  // its agent defaults to the one on this object

    void start() override;
    void update() override;
};

}  // namespace hazards
