#pragma once
// SlideHint: the one-time "slide to steer" hint of the hop game. It shows while a game runs
// until the player first slides the ball (a finger or mouse moved sideways, or the horizontal
// axis), then hides for good: the first slide is stored under "SlideHintDone".
#include "hop/player_controller_hoppy.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

namespace hop {

class SlideHint : public platform::Behaviour<SlideHint> {
public:
    static constexpr const char* kDoneKey = "SlideHintDone";

    platform::Ref<PlayerControllerHoppy> ball;
    platform::Ref<platform::GameObject> hint;  // the hint's label, hidden outside a game

    void start() override;
    void update() override;

private:
    bool done_ = false;
};

}  // namespace hop
