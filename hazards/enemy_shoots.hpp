#pragma once
// EnemyShoots: a 2D enemy that, once armed (after a random number of frames), fires a bullet
// when its timer runs out: first after 2-10 s, then every SHOOT_COOLDOWN (4-7 s) seconds. Each
// shot plays "LaserShotEnemy" and makes the muzzle effect; while the game is paused the shot
// makes no bullet. The enemy is destroyed below y = -20 or on touching the ground's tag.
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/ref.hpp"

namespace platform {
class Collider2D;
}

namespace hazards {

class EnemyShoots : public platform::Behaviour<EnemyShoots> {
public:
    static constexpr float kFallLimit = -20;

    float shootProb = 0;
    std::string GroundTagName;                                // scene value
    float SHOOT_COOLDOWN = 0;
    float shootTimer = 0;
    platform::Ref<platform::GameObject> bulletTemplate;       // scene value
    platform::Ref<platform::GameObject> effect;               // scene value
    platform::Ref<platform::GameObject> muzzleFlashEnemyPosition;  // scene value

    void start() override;
    void update() override { EShoot(); }
    void onTriggerEnter2D(platform::Collider2D& other) override;

    void EShoot();
    void ShieldOn();
    void ShootMethod();
    void Shoot();
};

}  // namespace hazards
