/*
 * Copies one randomly picked piece at start, taking both position and rotation from the location
 * object.
 */
#include "scenery/spawn_random_building.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"

namespace scenery {

void SpawnRandomBuilding::start() {
    const platform::GameObject* at = spawnLocation.get();
    // Only a missing location is logged; an empty list passes silently. Both leave before the
    // draw, so neither uses up a random number.
    if (pieces.empty() || !at) {
        if (!at) platform::logWarning("SpawnRandomBuilding on \"" + gameObject().name() + "\" has no spawn location");
        return;
    }
    const platform::GameObject* piece = pieces[engine().random().range(0, static_cast<int>(pieces.size()))].get();
    // An empty slot can be picked as well, and placed then stays unset.
    if (piece) placed = engine().instantiate(*piece, at->transform().position(), at->transform().rotation()).ref();
}

}  // namespace scenery
