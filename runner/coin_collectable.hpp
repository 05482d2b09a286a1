#pragma once
// A coin of the runner's course: when the player enters its trigger the coin is banked, the
// run's coin points grow by the coin combo, a dust effect is shown and a sound plays.
#include "platform/core/engine.hpp"
#include "platform/core/ref.hpp"

namespace platform {
class Collider;
}

namespace runner {

class GameSceneManager;
class PlayerController;

class CoinCollectable : public platform::Behaviour<CoinCollectable> {
public:
    platform::Ref<platform::GameObject> dustCloud;     // template made where the coin was taken
    platform::Ref<platform::GameObject> FloatingText;  // not used by the behaviour
    platform::Ref<GameSceneManager> GSM;
    float scoreBonus = 1;
    platform::Ref<PlayerController> player;

    void start() override;
    void onTriggerEnter(platform::Collider& other) override;
    void ShowFloatingText() {}
};

}  // namespace runner
