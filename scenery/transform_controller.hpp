#pragma once
// TransformController: keeps this object level with the player along x. Every `frequency`
// seconds (at most once a frame) it moves to (player x + x, y, z). The player is the object
// tagged "Player", found on the first frame; without one it stays put (warning).
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/sequence.hpp"

namespace platform {
class GameObject;
}

namespace scenery {

class TransformController : public platform::Behaviour<TransformController> {
public:
    float x = 0, y = 0, z = 0;
    platform::Ref<platform::GameObject> player;  // the runner player's object
    float frequency = 0.01f;

    void start() override;

private:
    platform::Sequence follow();
};

}  // namespace scenery
