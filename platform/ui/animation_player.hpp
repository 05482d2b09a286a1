#pragma once
// AnimationPlayer: plays named animation clips (platform/ui/animation_clip.hpp) on the UI
// element it sits on, through the engine's tweens, and reports each clip's end.
//
// play() starts the clip from its beginning: a clip already playing is cut off (its end is not
// reported), every animated property jumps to the value its first track starts from, and the
// tracks run over the following frames. The end is reported once the clip's length has passed.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/ui/animation_clip.hpp"
#include "platform/ui/tween.hpp"
#include "platform/ui/ui_event.hpp"

namespace platform {

class AnimationPlayer : public Behaviour<AnimationPlayer> {
public:
    AnimationPlayer() = default;
    // A copy (instantiation) keeps the clips and settings, not a clip in progress.
    AnimationPlayer(const AnimationPlayer& other);
    AnimationPlayer& operator=(const AnimationPlayer& other);  // the same as the copy

    // Clips of this element, looked up before the shared named clips (AnimationClips).
    std::vector<std::shared_ptr<const AnimationClip>> clips;
    bool ignoreTimeScale = false;  // true: clips run in real time
    // Called with the clip's name when a clip played to its end.
    UiEvent<const std::string&> onClipEnd;

    // Starts the named clip from its beginning. An unknown name logs a warning and changes nothing
    // but the record below.
    void play(std::string_view clip);
    // Cuts off the clip in progress where it is, without reporting its end.
    void stop();
    bool isPlaying() const { return !playing.empty(); }

    std::string lastPlayed;  // name of the clip asked for last; empty before the first play
    int playCount = 0;       // how many times play() was called
    std::string playing;     // the clip in progress; empty when none

    void onDestroy() override { stop(); }

private:
    void apply(AnimationTrack::Property property, float value);
    std::vector<TweenHandle> running_;
    bool restKnown_ = false;
    Vec2 rest_{0.0f};
};

}  // namespace platform
