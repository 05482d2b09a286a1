/*
 * Places the equipped cannon once, on creation, by reading the index that the store left in
 * GameManager and instantiating the matching template.
 */
#include "store/gameplay_manager.hpp"

#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "runner/game_manager.hpp"
#include "store/cannon_array.hpp"

namespace store {

void GameplayManager::awake() {
    CannonArray* cannons = CannonArray::find(engine());
    if (!cannons) {
        platform::logWarning("No CannonArray in the scene; no cannon placed");
        return;
    }
    const int index = runner::GameManager::CANNON_INDEX_CHECK;
    // An index outside the array is reported here as an equipped-cannon problem; an empty slot
    // inside it is left to templateAt(), which logs its own warning.
    if (index < 0 || static_cast<size_t>(index) >= cannons->cannonTemplates.size()) {
        platform::logWarning("Equipped cannon " + std::to_string(index) + " is not among the " +
                             std::to_string(cannons->cannonTemplates.size()) + " cannons; no cannon placed");
        return;
    }
    if (const platform::GameObject* cannon = cannons->templateAt(index))
        placedCannon = engine().instantiate(*cannon).ref();
}

}  // namespace store
