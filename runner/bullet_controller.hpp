#pragma once
// The runner player's bullet: flies along its direction for its lifetime, then vanishes;
// trees and spikes it enters are destroyed with it, walls stop it.
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace platform {
class Collider;
}

namespace runner {

class BulletController : public platform::Behaviour<BulletController> {
public:
    float LIFETIME = 2;
    float SPEED = 30;
    float timer = 0;
    platform::Vec2 direction{0.0f};

    // Sets the flight direction (write-only).
    void Direction(platform::Vec2 value) { direction = value; }

    void fixedUpdate() override;
    void onTriggerEnter(platform::Collider& other) override;
};

}  // namespace runner
