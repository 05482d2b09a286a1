/*
 * Guards access to the store's two parallel arrays, in which one cannon number selects both a
 * template and a picture. awake() reports inconsistent data once, while the lookups check their
 * index on each call and answer a miss with a warning and an empty result. costAt() goes through
 * templateAt() to reach the price, and find() is how the other store classes obtain the array.
 */
#include "store/cannon_array.hpp"

#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "runner/game_manager.hpp"
#include "store/cannon.hpp"

namespace store {

using platform::logWarning;

// Only reports: nothing is repaired or removed, so callers must still cope with short arrays and
// empty slots.
void CannonArray::awake() {
    if (cannonImages.size() != cannonTemplates.size())
        logWarning("CannonArray holds " + std::to_string(cannonTemplates.size()) + " cannon templates but " +
                   std::to_string(cannonImages.size()) + " pictures");
    for (size_t i = 0; i < cannonTemplates.size(); ++i) {
        const platform::GameObject* t = cannonTemplates[i].get();
        if (!t) {
            logWarning("CannonArray has no cannon template at " + std::to_string(i));
            continue;
        }
        const auto* cannon = t->getComponent<Cannon>();
        if (!cannon)
            logWarning("Cannon template \"" + t->name() + "\" has no Cannon; it cannot be bought");
        else if (cannon->cost < 0)
            logWarning("Cannon \"" + t->name() + "\" has a negative cost (" + std::to_string(cannon->cost) +
                       "); it cannot be bought");
    }
}

const platform::GameObject* CannonArray::templateAt(int n) const {
    if (n < 0 || static_cast<size_t>(n) >= cannonTemplates.size() || !cannonTemplates[n].get()) {
        logWarning("CannonArray has no cannon template for cannon " + std::to_string(n));
        return nullptr;
    }
    return cannonTemplates[n].get();
}

std::shared_ptr<const platform::Sprite> CannonArray::imageAt(int n) const {
    // Only the index is checked, so an empty picture inside the array is returned as null without
    // a warning.
    if (n < 0 || static_cast<size_t>(n) >= cannonImages.size()) {
        logWarning("CannonArray has no picture for cannon " + std::to_string(n));
        return nullptr;
    }
    return cannonImages[n];
}

std::optional<std::int32_t> CannonArray::costAt(int n) const {
    const platform::GameObject* t = templateAt(n);
    // templateAt() has already logged the reason, so nothing is logged again here.
    if (!t) return std::nullopt;
    const auto* cannon = t->getComponent<Cannon>();
    if (!cannon) {
        logWarning("Cannon template \"" + t->name() + "\" has no Cannon");
        return std::nullopt;
    }
    return cannon->cost;
}

CannonArray* CannonArray::find(platform::Engine& engine) {
    // The array beside the GameManager wins only if the engine reports it as findable; otherwise
    // the search falls through to the whole scene.
    if (runner::GameManager* gm = runner::GameManager::instance.get())
        if (auto* beside = gm->gameObject().getComponent<CannonArray>(); beside && engine.findable(*beside))
            return beside;
    return engine.findObjectOfType<CannonArray>();
}

}  // namespace store
