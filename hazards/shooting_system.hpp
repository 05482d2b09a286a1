#pragma once
// ShootingSystem: fires from its spawn points at its target when the target lies within
// `fieldOfView` degrees of where the object faces. Discrete projectiles come at most every
// `fireRate` seconds (the timer keeps growing while the target is out of view, so the shot
// comes as soon as it is back); a beam is made when the target comes into view and removed
// when it leaves it or the target becomes none. Aims at the "Player"-tagged runner player
// from the first frame; a turret's TurretAi overwrites `m_target` every frame.
#include <cstdint>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/ref.hpp"

namespace runner {
class PlayerController;
}

namespace hazards {

class ShootingSystem : public platform::Behaviour<ShootingSystem> {
public:
    float fireRate = 1;       // scene value: seconds between shots, the beam's damage interval
    int32_t damage = 10;      // scene value
    float fieldOfView = 30;   // scene value: half-angle in degrees
    bool beam = false;        // scene value
    platform::Ref<platform::GameObject> projectile;                       // template with a BaseProjectile
    std::vector<platform::Ref<platform::GameObject>> projectileSpawns;    // usually the turret's children
    std::vector<platform::Ref<platform::GameObject>> m_lastProjectiles;   // last volley, or the live beams
    float m_fireTimer = 0;
    platform::Ref<platform::GameObject> m_target;
    platform::Ref<runner::PlayerController> player;

    void SetTarget(platform::GameObject* target) { m_target = target; }
    void SpawnProjectiles();
    void RemoveLastProjectiles();

    void start() override;
    void update() override;

    // Degrees (0..180) between the object's rotation and the one that looks at the target.
    float bearingTo(const platform::GameObject& target) const;
};

}  // namespace hazards
