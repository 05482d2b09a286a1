#pragma once
// SpawnController: switches the level's block spawning on and off. Two timers count down;
// whichever is due starts a pattern that enables `spawn` for 10.1 s, disables it, and arms
// the other timer for 0.1 s later, so the two patterns take turns for as long as it lives.
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/sequence.hpp"

namespace scenery {

class SpawnController : public platform::Behaviour<SpawnController> {
public:
    platform::Ref<platform::Component> spawn;  // the level scene manager (scene value)
    float switchTimer1 = 5;                    // seconds until pattern 1 starts
    float switchTimer2 = 10;                   // seconds until pattern 2 starts

    static constexpr float kRunSeconds = 10.1f;
    static constexpr float kPauseSeconds = 0.1f;
    static constexpr float kParked = 9999;  // a timer that will not fall due meanwhile

    void update() override;

private:
    platform::Sequence pattern(bool first);
};

}  // namespace scenery
