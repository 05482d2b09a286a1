#pragma once
// TrackingSystem: turns its object toward its target at `speed` degrees per second. The look
// rotation is recomputed only when the target moves (not when the tracker does). Aims at the
// "Player"-tagged runner player from the first frame; a turret's TurretAi overwrites
// `m_target` every frame.
#include "platform/core/engine.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace runner {
class PlayerController;
}

namespace hazards {

class TrackingSystem : public platform::Behaviour<TrackingSystem> {
public:
    float speed = 3;
    platform::Ref<platform::GameObject> m_target;
    platform::Vec3 m_lastKnownPosition{0.0f};
    platform::Quat m_lookAtRotation = platform::kIdentityRotation;
    platform::Ref<runner::PlayerController> player;

    void SetTarget(platform::GameObject* target) { m_target = target; }

    void start() override;
    void update() override;
};

}  // namespace hazards
