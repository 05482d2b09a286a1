#pragma once
// Named animation clips of the game's UI, registered for every AnimationPlayer.
#include "platform/ui/animation_clip.hpp"

namespace scenes {

// "XPGainedFadeUp": the gained-XP label pops in, rises 60 units and fades out over 1.2 s.
platform::AnimationClip xpGainedFadeUpClip();

// Registers every clip above (again is harmless).
void registerUiClips();

}  // namespace scenes
