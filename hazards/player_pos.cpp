#include "hazards/player_pos.hpp"

#include "hazards/game_master.hpp"
#include "platform/core/log.hpp"
#include "runner/game_scene_manager.hpp"

namespace hazards {

void PlayerPos::start() {
    platform::Engine& e = engine();
    playerGO = e.findWithTag("Player");
    GM = GameMaster::find(e);
    platform::GameObject* player = playerGO.get();
    if (!player || !GM) {
        platform::logWarning("PlayerPos: no object tagged \"Player\" or no GameMaster; the player stays where it is");
        return;
    }
    // The kept checkpoint belongs to the level it was touched in; another level starts at
    // the origin (the next level is this scene again, with a new course).
    int entering = -1;
    if (platform::GameObject* g = e.findWithTag("GM"))
        if (auto* gsm = g->getComponent<runner::GameSceneManager>()) entering = gsm->levelBeingEntered();
    player->transform().setPosition(GM->checkpointFor(entering));
}

}  // namespace hazards
