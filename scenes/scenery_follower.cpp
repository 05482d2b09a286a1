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
    for (int i = 0; i < groupCount; ++i) {
        GameObject* pieces = groups[size_t(i)].pieces.get();
        if (!pieces) continue;
        Transform& t = pieces->transform();
        const GameObject* target = groups[size_t(i)].target.get();
        if (!target || !target->activeInHierarchy()) {
            const Vec3 at = t.position();
            if (at.y != kParkedY) t.setPosition({at.x, kParkedY, at.z});
            continue;
        }
        const Vec3 at = target->transform().position();
        const Quat turn = target->transform().rotation();
        if (t.position() == at && t.rotation() == turn) continue;
        t.setPositionAndRotation(at, turn);
    }
}

}  // namespace scenes
