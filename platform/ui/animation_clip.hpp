#pragma once
// Animation clips for UI elements: named sets of tracks, each moving one property of the
// element from one value to another over part of the clip's length, with an ease curve.
// Position tracks are offsets from the element's rest position (where it stood when it was
// first played), so a clip replays in place. Clips are authoring data: scene content defines
// them and registers them by name for AnimationPlayer.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ease.hpp"

namespace platform {

struct AnimationTrack {
    enum class Property {
        OffsetX,  // anchored x, relative to the rest position
        OffsetY,  // anchored y, relative to the rest position
        Scale,    // uniform local scale
        Alpha,    // the alpha of the element's Image and Text
    };
    Property property = Property::Alpha;
    float from = 0;
    float to = 0;
    float delay = 0;     // seconds from the clip's start
    float duration = 0;  // seconds; 0 jumps to `to` once the delay is over
    Ease ease = Ease::Linear;
};

struct AnimationClip {
    std::string name;
    std::vector<AnimationTrack> tracks;
    float length() const;  // the end of the last track
};

// The named clips every AnimationPlayer can play (for the life of the process). Registering a
// name again replaces the clip.
class AnimationClips {
public:
    static void add(AnimationClip clip);
    static std::shared_ptr<const AnimationClip> find(std::string_view name);
};

}  // namespace platform
