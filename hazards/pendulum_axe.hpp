#pragma once
// PendulumAxe: turns its rigid body about its own axes at (speedX, speedY, speedZ) degrees per
// second through the physics move-rotation, and reverses every PATROL_TIME seconds while
// `patrol` is on. Works in the physics step.
#include "platform/core/engine.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace platform {
class Rigidbody;
}

namespace hazards {

class PendulumAxe : public platform::Behaviour<PendulumAxe> {
public:
    float speedX = 0, speedY = 0, speedZ = 0;  // scene values
    bool patrol = true;
    float PATROL_TIME = 2;
    float patrolTimer = 0;
    platform::Vec3 direction{0.0f};  // not used
    platform::Ref<platform::Rigidbody> m_Rigidbody;
    platform::Vec3 m_EulerAngleVelocity{0.0f};

    void start() override;
    void fixedUpdate() override;
};

}  // namespace hazards
