#pragma once
// The in-level menu of the runner: pause and resume, retry, back to the main menu or the
// level selection, quit, the next level for a rewarded video, and the revive after a game
// over for a rewarded video. Scenes are addressed by build position: 0 is the main menu,
// 1 the level selection; a level scene reloads itself by its own position.
#include <string_view>

#include "platform/core/engine.hpp"
#include "platform/core/ref.hpp"

namespace hazards {
class GameMaster;
class PlayerPos;
}  // namespace hazards

namespace runner {

class GameSceneManager;
class PlayerController;

// The one rewarded-video placement of the runner's menus.
inline constexpr std::string_view kRewardedVideo = "rewardedVideo";

class MenuUSS : public platform::Behaviour<MenuUSS> {
public:
    bool GameIsPaused = false;
    platform::Ref<GameSceneManager> GSM;
    platform::Ref<PlayerController> player;
    platform::Ref<hazards::PlayerPos> RespPos;
    platform::Ref<hazards::GameMaster> GM;
    platform::Ref<platform::GameObject> pauseMenuUI;
    platform::Ref<platform::GameObject> ResumeButton, PauseButton, MainMenuButton, NextLevelButton,
        ToLevelSelectButton, RetryButton, QuitButton, ADButton;
    float maxLevels = 0;  // build positions below this hold level scenes the win may reload

    void awake() override;  // finds the GameMaster (tag "Danger")
    void start() override;

    void Pause();
    void UnPause();
    void ReviveAD();
    void Restart();
    void NextLevel();
    void MenuTo();
    void LevelSelectionTo();
    void Quit();

private:
    bool videoReady();
    void showVideo();
};

}  // namespace runner
