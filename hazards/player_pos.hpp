#pragma once
// On the player: when the level starts, puts the player at the last checkpoint kept by the
// GameMaster, if it was touched in the level now being entered; otherwise at the origin.
#include "platform/core/engine.hpp"
#include "platform/core/ref.hpp"

namespace hazards {

class GameMaster;

class PlayerPos : public platform::Behaviour<PlayerPos> {
public:
    platform::Ref<GameMaster> GM;
    platform::Ref<platform::GameObject> playerGO;

    void start() override;
};

}  // namespace hazards
