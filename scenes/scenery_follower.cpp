#include "scenes/scenery_follower.hpp"

#include <string>

#include "platform/core/log.hpp"

namespace scenes {

using namespace platform;

bool SceneryFollower::add(GameObject& pieces, GameObject& target) {
    if (groupCount >= kMaxGroups) {
        logWarning("SceneryFollower: more than " + std::to_string(kMaxGroups) + " groups; \"" + pieces.name() +
                   "\" stays where it is");
        return false;
    }
    groups[size_t(groupCount++)] = {Ref<GameObject>(&pieces), Ref<GameObject>(&target)};
    return true;
}

void SceneryFollower::lateUpdate() {
    // The groups hang under a root at the origin, so their local placement is their world one:
    // reading and writing it directly spares a walk up the hierarchy and a matrix inverse.
    for (int i = 0; i < groupCount; ++i) {
        GameObject* pieces = groups[size_t(i)].pieces.get();
        if (!pieces) continue;
        Transform& t = pieces->transform();
        const GameObject* target = groups[size_t(i)].target.get();
        if (!target || !target->activeInHierarchy()) {
            const Vec3 at = t.localPosition();
            if (at.y != kParkedY) t.setLocalPosition({at.x, kParkedY, at.z});
            continue;
        }
        const Transform& from = target->transform();
        const Vec3 at = from.position();
        const Quat turn = from.rotation();
        if (t.localPosition() != at) t.setLocalPosition(at);
        if (t.localRotation() != turn) t.setLocalRotation(turn);
    }
}

}  // namespace scenes
