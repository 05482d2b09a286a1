#pragma once
// AnimationPlayer: plays named animation clips on a UI element. This model only records
// what was asked for (the front-end decides what a clip looks like).
#include <string>
#include <string_view>

#include "platform/core/component.hpp"

namespace platform {

class AnimationPlayer : public Behaviour<AnimationPlayer> {
public:
    // Starts the clip: records its name and counts the call.
    void play(std::string_view clip) {
        lastPlayed = clip;
        ++playCount;
    }

    std::string lastPlayed;  // name of the clip played last; empty before the first play
    int playCount = 0;       // how many times play() was called
};

}  // namespace platform
