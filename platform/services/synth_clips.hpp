#pragma once
// Sounds made in code at start-up: the same arguments give the same samples every run.
// Every clip is mono at 44100 Hz, peaks at or below 0.5, and starts and ends at 0 (no clicks).
// Bad arguments are logged and replaced: lengths are kept to 0.01..10 s, frequencies to
// 20 Hz..the Nyquist limit.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/services/audio.hpp"

namespace platform {

// A tone gliding from freqStart to freqEnd (evenly in pitch) with a quick attack and a decay
// to silence: jumps, pickups, button presses.
AudioClip makeBlipClip(std::string name, float freqStart, float freqEnd, float seconds);

// White noise through a low-pass that closes as it decays: explosions, crashes. The seed
// picks the noise.
AudioClip makeNoiseBurst(std::string name, float seconds, std::uint64_t seed);

// The given frequencies sounding together, equally loud, with a soft attack and release:
// fanfares, unlocks. No frequencies gives an empty clip (with a warning).
AudioClip makeChordClip(std::string name, const std::vector<float>& freqs, float seconds);

}  // namespace platform
