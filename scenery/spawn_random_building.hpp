#pragma once
// SpawnRandomBuilding: places one piece, a uniform pick of `pieces`, at `spawnLocation` on its
// first frame. No pieces or no location: nothing is placed.
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

namespace platform {
class GameObject;
}

namespace scenery {

class SpawnRandomBuilding : public platform::Behaviour<SpawnRandomBuilding> {
public:
    std::vector<platform::Ref<platform::GameObject>> pieces;
    platform::Ref<platform::GameObject> spawnLocation;  // its position and rotation

    void start() override;

    platform::Ref<platform::GameObject> placed;
};

}  // namespace scenery
