#pragma once
// EnemyController: a 2D enemy's marker; on its first frame it faces left or right at random.
#include "platform/core/engine.hpp"
#include "platform/core/math.hpp"

namespace hazards {

class EnemyController : public platform::Behaviour<EnemyController> {
public:
    float PATROL_TIME = 1;
    float PATROL_FORCE = 200;
    bool patrol = true;
    float patrolTimer = 0;
    platform::Vec2 direction{0.0f};

    void start() override;
};

}  // namespace hazards
