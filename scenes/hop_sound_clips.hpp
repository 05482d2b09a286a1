#pragma once
// The hop game's sounds, made in code once (on the first call) and shared by every scene.
#include <array>
#include <memory>

#include "hop/hop_sounds.hpp"
#include "platform/services/audio.hpp"

namespace scenes {

const std::array<std::shared_ptr<const platform::AudioClip>, hop::kHopSoundCount>& hopSoundClips();

}  // namespace scenes
