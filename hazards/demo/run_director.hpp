#pragma once
// RunDirector: runs the hazards demonstration course with the runner player. It sets the
// player's pace, puts it under physics, turns the "Horizontal" axis into jumps (right) and
// jet-pack thrust (left), keeps it in its lane (z = 0), and starts the course again (reloading the scene) when the player
// dies of its wounds, touches something deadly, falls off or reaches the end (a finished lap
// also forgets the checkpoint reached, so the next lap starts at the start).
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/ref.hpp"

namespace runner {
class PlayerController;
}

namespace hazards {

class RunDirector : public platform::Behaviour<RunDirector> {
public:
    platform::Ref<runner::PlayerController> player;  // scene value
    std::string sceneName;                            // the scene reloaded to start again
    float runSpeed = 6;
    float courseEnd = 270;  // x where a lap is complete
    float fallLimit = -10;  // below this (or as far above) the run is over

    void start() override;
    void update() override;

    // Ends the run with a reason printed through the event log; the scene reloads at the end of the frame.
    void endRun(const std::string& reason);
    bool ending() const { return ending_; }

private:
    bool ending_ = false;
    float lastAxis_ = 0;
};

}  // namespace hazards
