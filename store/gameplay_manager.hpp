#pragma once
// GameplayManager: places the equipped cannon in a level scene. When created it instantiates
// the CannonArray's template of the equipped cannon (GameManager::CANNON_INDEX_CHECK) with the
// template's own placement; an index the array does not hold places nothing (warning).
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

namespace platform {
class GameObject;
}

namespace store {

class GameplayManager : public platform::Behaviour<GameplayManager> {
public:
    void awake() override;

    // The cannon this placer made (empty when none).
    platform::Ref<platform::GameObject> placedCannon;
};

}  // namespace store
