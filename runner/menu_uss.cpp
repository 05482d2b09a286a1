/*
 * Switches a level between play and pause, and carries out the revive, the retry, the next level
 * and the moves to other scenes. awake() and start() look up the game master, the scene manager
 * and the player by tag, and the handlers test these references before use, so one that is missing
 * costs only its own part of the work. Pausing works through the engine's time scale, which the
 * handlers that load a scene set back to 1 first. A revive ends in the paused state, and UnPause()
 * resumes play from there.
 */
#include "runner/menu_uss.hpp"

#include "hazards/game_master.hpp"
#include "hazards/player_pos.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/physics/physics.hpp"
#include "platform/services/services.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "runner/game_scene_manager.hpp"
#include "runner/player_controller.hpp"

namespace runner {

namespace {
// An empty reference is skipped, so a scene may leave some of these objects unset.
void setActive(const platform::Ref<platform::GameObject>& g, bool on) {
    if (platform::GameObject* o = g.get()) o->setActive(on);
}
}  // namespace

void MenuUSS::awake() {
    GM = hazards::GameMaster::find(engine());
    if (!GM) platform::logWarning("MenuUSS: no GameMaster on an object tagged \"Danger\"; revive and retry keep no checkpoint");
}

void MenuUSS::start() {
    platform::Engine& e = engine();
    if (platform::GameObject* g = e.findWithTag("GM")) GSM = g->getComponent<GameSceneManager>();
    if (!GSM) platform::logWarning("MenuUSS: no GameSceneManager on an object tagged \"GM\"");
    if (platform::GameObject* p = e.findWithTag("Player")) player = p->getComponent<PlayerController>();
    setActive(PauseButton, true);
    setActive(ADButton, false);
    // Play starts at normal speed whatever scale was left before, such as the 0 set by Pause().
    e.setTimeScale(1);
    setActive(pauseMenuUI, false);
}

void MenuUSS::Pause() {
    setActive(pauseMenuUI, true);
    engine().setTimeScale(0);
    GameIsPaused = true;
    setActive(PauseButton, false);
    if (GameSceneManager* g = GSM.get()) {
        // The text is disabled as a component, but the slider through its whole object; UnPause()
        // has to undo each in the same way.
        if (platform::Text* t = g->currentLevelText.get()) t->setEnabled(false);
        if (platform::Slider* s = g->slider.get()) s->gameObject().setActive(false);
    }
}

void MenuUSS::UnPause() {
    if (GameSceneManager* g = GSM.get())
        if (platform::Text* t = g->currentLevelText.get()) t->setEnabled(true);
    setActive(PauseButton, true);
    setActive(pauseMenuUI, false);
    GameIsPaused = false;
    if (GameSceneManager* g = GSM.get())
        if (platform::Slider* s = g->slider.get()) s->gameObject().setActive(true);
    engine().setTimeScale(1);
}

bool MenuUSS::videoReady() {
    platform::RewardedAds* ads = engine().services().ads.get();
    return ads && ads->isReady(kRewardedVideo);
}

void MenuUSS::showVideo() {
    // The reward never depends on the outcome: it is granted once the video was asked for.
    if (platform::RewardedAds* ads = engine().services().ads.get()) ads->show(kRewardedVideo, [](platform::AdResult) {});
}

void MenuUSS::ReviveAD() {
    platform::Engine& e = engine();
    // Looked up again at each revive, because start() fetches the controller but not the
    // PlayerPos.
    if (platform::GameObject* p = e.findWithTag("Player")) {
        RespPos = p->getComponent<hazards::PlayerPos>();
        player = p->getComponent<PlayerController>();
    }
    // With no video ready the revive ends here, before the menu, the score or the time scale is
    // touched.
    if (!videoReady()) return;
    showVideo();
    e.setTimeScale(1);
    setActive(pauseMenuUI, false);
    setActive(PauseButton, true);
    setActive(ResumeButton, true);
    setActive(ADButton, false);
    GameSceneManager* g = GSM.get();
    if (g) {
        g->ResetScore();
        if (platform::Text* t = g->currentLevelText.get()) t->setEnabled(true);
        if (platform::Slider* s = g->slider.get()) s->gameObject().setActive(true);
    } else {
        platform::logWarning("MenuUSS: no GameSceneManager to reset for the revive");
    }
    const hazards::PlayerPos* pos = RespPos.get();
    platform::GameObject* playerObject = pos ? pos->playerGO.get() : nullptr;
    // Falls back to the controller's own object when there is no PlayerPos or it refers to no
    // player object.
    if (!playerObject && player) playerObject = &player->gameObject();
    if (playerObject) {
        // The kept checkpoint counts only in the level it was touched in, as at the level's start.
        const platform::Vec3 checkpoint = GM ? GM->checkpointFor(g ? g->levelBeingEntered() : -1) : platform::Vec3(0.0f);
        // The course far behind the player is gone: revive where it still stands.
        playerObject->transform().setPosition(g ? g->reviveSpot(checkpoint) : checkpoint);
        // The speed from before the revive would otherwise carry the player on from the new
        // position.
        if (auto* body = playerObject->getComponent<platform::Rigidbody>()) body->setVelocity(platform::Vec3(0.0f));
    } else {
        platform::logWarning("MenuUSS: no player to put back for the revive");
    }
    if (PlayerController* p = player.get()) startSequence(p->UrSuperStar(), "UrSuperStar");
    // Stops time again and hides the pause button, level text and slider shown above, so the
    // player is already in place when UnPause() is called.
    Pause();
}

void MenuUSS::Restart() {
    // Reset before the scene is loaded again, so that the retry does not begin at the checkpoint
    // touched last.
    if (hazards::GameMaster* gm = GM.get())
        gm->lastCheckpointPos3D = platform::Vec3(0.0f);
    else
        platform::logWarning("MenuUSS: no GameMaster; the retry has no checkpoint to clear");
    platform::Engine& e = engine();
    e.setTimeScale(1);
    e.scenes().load(e.scenes().activeIndex());
    setActive(pauseMenuUI, false);
}

void MenuUSS::NextLevel() {
    if (!videoReady()) return;
    platform::Engine& e = engine();
    e.setTimeScale(1);
    showVideo();
    if (GameSceneManager* g = GSM.get()) {
        // Adding 1 to INT32_MAX would overflow, so that level stays as it is; level 7 gives 8.
        const int next = g->currentLevel < INT32_MAX ? g->currentLevel + 1 : g->currentLevel;
        e.prefs().setInt("ItsLeveln", next);
    } else {
        platform::logWarning("MenuUSS: no GameSceneManager to tell the level; the stored level stays");
    }
    // This loads the active scene again rather than another one, so the level number has to be
    // stored before it.
    e.scenes().load(e.scenes().activeIndex());
}

void MenuUSS::MenuTo() {
    engine().setTimeScale(1);
    engine().scenes().load(0);
}

void MenuUSS::LevelSelectionTo() {
    engine().setTimeScale(1);
    engine().scenes().load(1);
}

void MenuUSS::Quit() { engine().quit(); }

}  // namespace runner
