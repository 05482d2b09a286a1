/*
 * Alternates two timed patterns: update() counts the timers down and starts a coroutine when one
 * is due, and the coroutine arms the other timer as it ends.
 */
#include "scenery/spawn_controller.hpp"

#include "platform/core/engine.hpp"

namespace scenery {

void SpawnController::update() {
    const float dt = engine().time().deltaTime;
    switchTimer1 -= dt;
    switchTimer2 -= dt;
    if (switchTimer1 <= 0)
        startSequence(pattern(true), "pattern1");
    else if (switchTimer2 <= 0)
        startSequence(pattern(false), "pattern2");
}

platform::Sequence SpawnController::pattern(bool first) {
    // By default pattern 1 starts with about 5 s left on timer 2; parking both keeps that timer
    // from falling due during the 10.1 s run.
    switchTimer1 = kParked;
    switchTimer2 = kParked;
    if (platform::Component* s = spawn.get()) s->setEnabled(true);
    co_await platform::WaitSeconds{kRunSeconds};
    if (platform::Component* s = spawn.get()) s->setEnabled(false);
    switchTimer1 = first ? kParked : kPauseSeconds;
    switchTimer2 = first ? kPauseSeconds : kParked;
}

}  // namespace scenery
