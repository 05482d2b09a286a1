/*
 * Describes one UI animation as data and adds it to the platform's clip registry, so registration
 * must run before anything looks the clip up by name.
 */
#include "scenes/ui_clips.hpp"

namespace scenes {

using platform::AnimationClip;
using platform::AnimationTrack;
using platform::Ease;
using Property = AnimationTrack::Property;

// The two alpha tracks meet at 0.5 s: the first holds full opacity, the second fades for 0.7 s and
// so ends at 1.2 s, together with the rise.
AnimationClip xpGainedFadeUpClip() {
    return AnimationClip{"XPGainedFadeUp",
                         {
                             {Property::Scale, 0.6f, 1.0f, 0.0f, 0.25f, Ease::OutBack},
                             {Property::OffsetY, 0.0f, 60.0f, 0.0f, 1.2f, Ease::OutQuad},
                             {Property::Alpha, 1.0f, 1.0f, 0.0f, 0.5f, Ease::Linear},
                             {Property::Alpha, 1.0f, 0.0f, 0.5f, 0.7f, Ease::InQuad},
                         }};
}

void registerUiClips() { platform::AnimationClips::add(xpGainedFadeUpClip()); }

}  // namespace scenes
