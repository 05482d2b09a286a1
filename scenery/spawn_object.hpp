#pragma once
// SpawnObject: each time the player (a collider on an object tagged "Player") enters its
// trigger, drops four copies of `SpawnItem`, at the four marker objects in order, each turned
// by the Euler angles (-90, 0, 0).
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

namespace platform {
class GameObject;
class Collider;
}  // namespace platform

namespace scenery {

class SpawnObject : public platform::Behaviour<SpawnObject> {
public:
    platform::Ref<platform::GameObject> SpawnItem;
    platform::Ref<platform::GameObject> SpawnItem2, SpawnItem3, SpawnItem4, SpawnItem5;

    void onTriggerEnter(platform::Collider& other) override;
};

}  // namespace scenery
