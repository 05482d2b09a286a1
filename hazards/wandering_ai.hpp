#pragma once
// WanderingAI: on a navigation agent. Chases the runner player while it is within
// DistanceToAttack (the agent heads for the player's position); otherwise wanders: a new
// random point on the mesh within wanderRadius comes after a threshold drawn afresh every
// frame in [0.5, 3] s, so never sooner than 0.5 s and always by 3 s. Without a player it
// only wanders.
#include "platform/core/engine.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace platform {
class NavMeshAgent;
}
namespace runner {
class PlayerController;
}

namespace hazards {

class WanderingAI : public platform::Behaviour<WanderingAI> {
public:
    platform::Ref<platform::GameObject> MyTarget;
    float DistanceToAttack = 5;
    platform::Ref<runner::PlayerController> player;
    float wanderRadius = 0;  // scene value
    float wanderTimer = 0;   // scene value seeds the timer; re-drawn every frame
    platform::Ref<platform::NavMeshAgent> agent;
    float timer = 0;

    void onEnable() override;
    void start() override;
    void update() override { Zambie(); }

    void Zambie();
    void Chase();
    // A uniform point in the ball of radius dist round origin, sampled onto the mesh.
    static platform::Vec3 RandomNavSphere(platform::Engine& engine, platform::Vec3 origin, float dist, int layermask);
};

}  // namespace hazards
