/*
 * Holds checkpoints in one object that outlives scene loads. awake settles which instance is kept,
 * and find and checkpointFor rely on that choice.
 */
#include "hazards/game_master.hpp"

namespace hazards {

void GameMaster::awake() {
    if (GameMaster* kept = instance.get(); kept && kept != this) {
        // The flag lets start and find pass over this instance while its object is still waiting
        // to be destroyed.
        duplicate_ = true;
        engine().destroy(&gameObject());
        return;
    }
    instance = platform::Ref<GameMaster>(this);
    // Kept across loads only as a root object: a child would go with its parent.
    if (gameObject().transform().parent()) gameObject().transform().setParent(nullptr, true);
    engine().dontDestroyOnLoad(gameObject());
    lastCheckpointPos = platform::Vec2(0.0f);
    lastCheckpointPos3D = platform::Vec3(0.0f);
}

void GameMaster::start() {
    if (!duplicate_) lastCheckpointPos3D = platform::Vec3(0.0f);
}

platform::Vec3 GameMaster::checkpointFor(int level) const {
    // A level of -1 matches any level. A checkpoint touched in level 2 gives its position for
    // level 2 and the origin for level 3.
    const bool sameLevel = lastCheckpointLevel < 0 || lastCheckpointLevel == level;
    return sameLevel ? lastCheckpointPos3D : platform::Vec3(0.0f);
}

GameMaster* GameMaster::find(platform::Engine& engine) {
    if (GameMaster* kept = instance.get()) return kept;
    for (platform::GameObject* g : engine.findAllWithTag("Danger"))
        for (GameMaster* gm : g->getComponents<GameMaster>())
            if (!gm->duplicate_) return gm;
    return nullptr;
}

}  // namespace hazards
