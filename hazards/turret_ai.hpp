#pragma once
// TurretAi: every frame chooses one target from the turret's range list by its rule and
// hands it to the turret's tracker and shooter. Ties keep the earlier entry (the one that
// came into range first). Destroyed entries, and under WEAKEST / STRONGEST entries without
// a Health, are skipped.
#include <cstdint>

#include "platform/core/engine.hpp"
#include "platform/core/ref.hpp"

namespace hazards {

class TrackingSystem;
class ShootingSystem;
class RangeChecker;

class TurretAi : public platform::Behaviour<TurretAi> {
public:
    enum class AiStates : int32_t { NEAREST = 0, FURTHEST = 1, WEAKEST = 2, STRONGEST = 3 };

    AiStates aiState = AiStates::NEAREST;  // scene value
    platform::Ref<TrackingSystem> m_tracker;
    platform::Ref<ShootingSystem> m_shooter;
    platform::Ref<RangeChecker> m_range;

    void start() override;
    void update() override;

    void TargetNearest();
    void TargetFurthest();
    void TargetWeakest();
    void TargetStrongest();

private:
    enum class Score { Distance, MaxHealth };
    void choose(Score score, bool smallest);
};

}  // namespace hazards
