/*
 * Keeps the highest level in the settings store, bounding it when read, and raises it from the
 * scene manager's level when a level scene starts.
 */
#include "runner/level_progress.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/storage/settings_store.hpp"
#include "runner/game_scene_manager.hpp"

namespace runner {

int highestLevelReached(platform::Engine& engine) {
    // A stored value outside the range is pulled in: 0 reads as 1, and 700 as 500.
    return std::clamp(engine.prefs().getInt(kHighestLevelKey, 1), 1, GameSceneManager::kLastLevel);
}

void recordLevelReached(platform::Engine& engine, int level) {
    level = std::min(level, GameSceneManager::kLastLevel);
    // Endless mode enters as level 0, which can't pass this test since the record reads as at
    // least 1.
    if (level > highestLevelReached(engine)) engine.prefs().setInt(kHighestLevelKey, level);
}

void LevelProgress::start() {
    if (platform::GameObject* g = engine().findWithTag("GM"))
        if (auto* gsm = g->getComponent<GameSceneManager>()) recordLevelReached(engine(), gsm->levelBeingEntered());
}

}  // namespace runner
