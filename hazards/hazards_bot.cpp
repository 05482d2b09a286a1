/*
 * Each frame it measures the offset from the player to every deadly object and makes at most one
 * jump, only while the player can jump.
 */
#include "hazards/hazards_bot.hpp"

#include <cmath>

#include "hazards/find_player.hpp"
#include "runner/spike_controller.hpp"

namespace hazards {

using namespace platform;

void HazardsBot::beforeFrame(Engine& engine) {
    runner::PlayerController* p = findRunnerPlayer(engine);
    if (!p || !p->isActiveAndEnabled() || !p->canJump) return;
    const Vec3 at = p->transform().position();
    engine.findObjectsOfType(deadly_);
    for (runner::SpikeController* s : deadly_) {
        const Vec3 d = s->transform().position() - at;
        // With the default reach, a spike 2 ahead and 0.5 up triggers a jump; one 1.5 up does not.
        if (d.x > 0.3f && d.x < lookAhead && std::abs(d.z) < 1.6f && d.y > -1.0f && d.y < 1.2f) {
            p->ProcessInputDoubleJump();
            ++jumps_;
            return;
        }
    }
}

}  // namespace hazards
