#pragma once
// The runner player the kit's components aim at: the "Player"-tagged object's component.
#include "platform/core/engine.hpp"
#include "runner/player_controller.hpp"

namespace hazards {

inline runner::PlayerController* findRunnerPlayer(platform::Engine& engine) {
    platform::GameObject* g = engine.findWithTag("Player");
    return g ? g->getComponent<runner::PlayerController>() : nullptr;
}

}  // namespace hazards
