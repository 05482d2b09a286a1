#pragma once
// MoveDestination: walks its navigation agent toward the "Respawn"-tagged object, re-targeting
// every physics step. Without such an object it stands still.
#include "platform/core/engine.hpp"
#include "platform/core/ref.hpp"

namespace platform {
class NavMeshAgent;
}

namespace hazards {

class MoveDestination : public platform::Behaviour<MoveDestination> {
public:
    platform::Ref<platform::GameObject> goal;  // the goal's object (its transform is read)
    platform::Ref<platform::NavMeshAgent> agent;

    void start() override;
    void fixedUpdate() override;
};

}  // namespace hazards
