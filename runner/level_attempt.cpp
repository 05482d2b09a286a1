/*
 * Plays an attempt by stepping a LevelRun until it reports its end, and holds the state comparison
 * and static reset that runs rely on.
 */
#include "runner/level_attempt.hpp"

#include <cmath>

#include "hazards/game_master.hpp"
#include "runner/game_manager.hpp"
#include "runner/game_scene_manager.hpp"
#include "runner/level_run.hpp"

namespace runner {

bool PlayerState::same(const PlayerState& o) const {
    auto near = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    // Gravity, the jump flags and the keys must match exactly; only position, vertical speed and
    // fuel get the tolerance.
    return near(x, o.x) && near(y, o.y) && near(vy, o.vy) && near(fuel, o.fuel) && gravity == o.gravity &&
           canJump == o.canJump && doubleJump == o.doubleJump && keys == o.keys;
}

void resetRunnerClassState() {
    GameSceneManager::gameStarted = false;
    GameSceneManager::keyCount = 0;
    hazards::GameMaster::instance = {};
    GameManager::instance = {};
}

AttemptResult playAttempt(const AttemptConfig& config, const InputSequence& inputs) {
    LevelRun run(config);
    while (run.step(inputs)) {
    }
    // result() refers to storage inside `run`, which dies on return, so the result is moved out.
    return std::move(run.result());
}

}  // namespace runner
