/*
 * Recycles scenery groups along the course. The first late update finds the player and hangs the
 * placed pieces under their groups. Later frames then move only the groups, and the pieces follow.
 */
#include "scenes/scenery_loop.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "scenery/spawn_random.hpp"
#include "scenery/spawn_random_building.hpp"

namespace scenes {

using namespace platform;

void SceneryLoop::gather() {
    // Never repeated, so the player and the placed pieces must exist by the first late update.
    gathered_ = true;
    if (GameObject* p = engine().findWithTag("Player")) player_ = p->ref();
    for (const Ref<GameObject>& g : groups) {
        GameObject* group = g.get();
        if (!group) continue;
        if (auto* trees = group->getComponent<scenery::SpawnRandom>())
            for (const Ref<GameObject>& t : trees->placed)
                if (GameObject* tree = t.get()) tree->transform().setParent(group, true);
    }
    for (auto* building : engine().findObjectsOfType<scenery::SpawnRandomBuilding>()) {
        GameObject* spot = building->spawnLocation.get();
        GameObject* piece = building->placed.get();
        if (spot && piece) piece->transform().setParent(spot, true);
    }
}

void SceneryLoop::lateUpdate() {
    if (!gathered_) gather();
    const GameObject* p = player_.get();
    if (!p || length <= 0) return;
    const float x = p->transform().position().x;
    for (const Ref<GameObject>& g : groups) {
        GameObject* group = g.get();
        if (!group) continue;
        Vec3 at = group->transform().position();
        // With the player at x = 300 and the default distances, a group at 239 jumps to 719; one
        // at 240 stays.
        if (at.x >= x - behind) continue;
        at.x += length;
        group->transform().setPosition(at);
    }
}

}  // namespace scenes
