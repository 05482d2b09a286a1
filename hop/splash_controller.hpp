#pragma once
// The splash screen: records the launch (writing the first-launch defaults of the hop
// game's keys once per installation) and after 3 seconds of game time loads "GamePlay".
#include "platform/core/engine.hpp"

namespace hop {

class SplashController : public platform::Behaviour<SplashController> {
public:
    float setTime = 3;  // seconds the splash stays up
    float timer = 0;    // seconds elapsed, game time

    void start() override;   // setTime = 3, then checkLanucheStatus()
    void update() override;  // counts up; loads the next scene once setTime is reached

    // "HasLauncedBefore" == "Yes": "LaunchCounter" + 1. Otherwise the first-launch defaults:
    // "HasLauncedBefore" "Yes", "LaunchCounter" 1, "GamesPlayed" 0, "sound" "On",
    // "Best Score" 0, "NumberOfPickUps" 0.
    void checkLanucheStatus();
    // Loads "GamePlay" (at the end of the frame).
    void loadNextScene();

private:
    bool loadRequested_ = false;  // the load is asked for once
};

}  // namespace hop
