/*
 * Copies one template to several markers when the tagged player enters the trigger, reading the
 * marker positions at that moment.
 */
#include "scenery/spawn_object.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/physics/physics_collider.hpp"

namespace scenery {

void SpawnObject::onTriggerEnter(platform::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    const platform::GameObject* item = SpawnItem.get();
    if (!item) return;
    const platform::Quat turned = platform::quatFromEulerDegrees({-90, 0, 0});
    // An unset marker loses only its own copy; the remaining ones are still served.
    for (const auto* marker : {&SpawnItem2, &SpawnItem3, &SpawnItem4, &SpawnItem5})
        if (const platform::GameObject* at = marker->get()) engine().instantiate(*item, at->transform().position(), turned);
}

}  // namespace scenery
