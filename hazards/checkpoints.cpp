#include "hazards/checkpoints.hpp"

#include "hazards/game_master.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/physics2d.hpp"
#include "runner/game_scene_manager.hpp"

namespace hazards {

void Checkpoints::start() {
    GM = GameMaster::find(engine());
    if (!GM) platform::logWarning("Checkpoints: no GameMaster on an object tagged \"Danger\"; this checkpoint records nothing");
    if (platform::GameObject* g = engine().findWithTag("GM"))
        if (auto* gsm = g->getComponent<runner::GameSceneManager>()) level_ = gsm->levelBeingEntered();
}

void Checkpoints::touch3D(platform::Collider& other) {
    GameMaster* gm = GM.get();
    if (!gm || !other.gameObject().compareTag("Player")) return;
    gm->lastCheckpointPos3D = transform().position();
    gm->lastCheckpointLevel = level_;
}

void Checkpoints::touch2D(platform::Collider2D& other) {
    GameMaster* gm = GM.get();
    if (!gm || !other.gameObject().compareTag("Player")) return;
    const platform::Vec3 p = transform().position();
    gm->lastCheckpointPos = platform::Vec2(p.x, p.y);
}

}  // namespace hazards
