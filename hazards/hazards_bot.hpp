#pragma once
// A bot for the hazards course: before each frame it looks a little ahead of the runner
// player for anything deadly low on the lane and jumps (the double jump) to clear it; what
// hangs higher it runs under.
#include <vector>

namespace platform {
class Engine;
}
namespace runner {
class SpikeController;
}

namespace hazards {

class HazardsBot {
public:
    float lookAhead = 3.2f;  // world units ahead of the player's centre
    void beforeFrame(platform::Engine& engine);
    int jumps() const { return jumps_; }

private:
    std::vector<runner::SpikeController*> deadly_;
    int jumps_ = 0;
};

}  // namespace hazards
