#pragma once
// The checkpoint keeper: one GameMaster, on an object tagged "Danger", lives across scene
// reloads and remembers the last checkpoint the player passed, and in which level.
#include "platform/core/engine.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace hazards {

class GameMaster : public platform::Behaviour<GameMaster> {
public:
    platform::Vec2 lastCheckpointPos{0.0f};    // through a 2D trigger
    platform::Vec3 lastCheckpointPos3D{0.0f};  // through a 3D trigger; where the player is put back
    static inline platform::Ref<GameMaster> instance;  // the kept one
    // The level the 3D checkpoint was touched in (-1: none). A level entered later starts at
    // the checkpoint only when it is that level.
    int lastCheckpointLevel = -1;

    // Where a player entering or revived in `level` is put back: the 3D checkpoint when it
    // was touched in that level (or in a scene that tells no level), otherwise the origin.
    platform::Vec3 checkpointFor(int level) const;

    // Keeps the first GameMaster across loads; a later one destroys its own object.
    void awake() override;
    void start() override;

    // The kept GameMaster when there is one, else the GameMaster of the first object tagged
    // "Danger" that is not removing itself; nullptr when the scene has none.
    static GameMaster* find(platform::Engine& engine);

private:
    bool duplicate_ = false;
};

}  // namespace hazards
