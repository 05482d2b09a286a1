/*
 * Counts the launch, then waits on a timer fed by frame times before asking for the game scene.
 */
#include "hop/splash_controller.hpp"

#include <cstdint>
#include <limits>

#include "platform/core/scenes.hpp"
#include "platform/storage/settings_store.hpp"

namespace hop {

void SplashController::start() {
    setTime = 3;
    checkLanucheStatus();
}

void SplashController::update() {
    timer += engine().time().deltaTime;
    // The flag is needed because update can run again with the timer still past setTime, which
    // would request the load twice.
    if (timer >= setTime && !loadRequested_) {
        loadRequested_ = true;
        loadNextScene();
    }
}

void SplashController::checkLanucheStatus() {
    auto& prefs = engine().prefs();
    if (prefs.getString("HasLauncedBefore") == "Yes") {
        const std::int32_t launches = prefs.getInt("LaunchCounter");
        // A counter at the largest 32-bit value stays there, since adding 1 would overflow.
        prefs.setInt("LaunchCounter", launches == std::numeric_limits<std::int32_t>::max() ? launches : launches + 1);
        return;
    }
    prefs.setString("HasLauncedBefore", "Yes");
    prefs.setInt("LaunchCounter", 1);
    prefs.setInt("GamesPlayed", 0);
    prefs.setString("sound", "On");
    prefs.setInt("Best Score", 0);
    prefs.setInt("NumberOfPickUps", 0);
}

void SplashController::loadNextScene() { engine().scenes().load("GamePlay"); }

}  // namespace hop
