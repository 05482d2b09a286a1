#include "hazards/checkpoints.hpp"

#include "hazards/game_master.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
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

// A scene that is being left (a retry, the next level, a menu) records nothing: the load
// happens at the end of the frame, after physics steps whose trigger notices would write a
// checkpoint straight back over the one the retry just cleared.
bool Checkpoints::sceneStays() const { return !engine().scenes().loadPending(); }

void Checkpoints::touch3D(platform::Collider& other) {
    GameMaster* gm = GM.get();
    if (!gm || !sceneStays() || !other.gameObject().compareTag("Player")) return;
    gm->lastCheckpointPos3D = transform().position();
    gm->lastCheckpointLevel = level_;
}

void Checkpoints::touch2D(platform::Collider2D& other) {
    GameMaster* gm = GM.get();
    if (!gm || !sceneStays() || !other.gameObject().compareTag("Player")) return;
    const platform::Vec3 p = transform().position();
    gm->lastCheckpointPos = platform::Vec2(p.x, p.y);
}

}  // namespace hazards
