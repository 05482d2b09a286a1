/*
 * Synthesises sine-tone clips and simulates playback by timing alone. play records a voice's start
 * and duration, and the queries compare these with the engine's real time, so no per-frame update
 * is needed. Finished voices stay in the list until the next play with a clip, or a stop, removes
 * them.
 */
#include "platform/services/audio.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

namespace platform {

AudioClip makeToneClip(std::string name, float frequency, float seconds, float volume, int sampleRate) {
    AudioClip clip;
    clip.name = std::move(name);
    if (sampleRate <= 0) {
        logError("Tone clip \"" + clip.name + "\": bad sample rate " + std::to_string(sampleRate) + ", using 44100");
        sampleRate = 44100;
    }
    clip.sampleRate = sampleRate;
    // At most a minute of sound; NaN or negative lengths give an empty clip.
    const double length = std::isfinite(seconds) ? std::clamp(static_cast<double>(seconds), 0.0, 60.0) : 0.0;
    const size_t count = static_cast<size_t>(length * sampleRate);
    // Capped at half the clip so the two ramps never overlap. At 44100 Hz this is 220 samples; a
    // rate below 200 gives 0 and no fade.
    const size_t fade = std::min(count / 2, static_cast<size_t>(sampleRate / 200));  // 5 ms
    const double step = 2.0 * std::numbers::pi * frequency / sampleRate;
    clip.samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        double gain = volume;
        if (fade > 0 && i < fade) gain *= static_cast<double>(i) / fade;
        // Mirrors the fade-in, so the last sample has gain 0. The subtraction cannot wrap because
        // i is below count.
        if (fade > 0 && count - 1 - i < fade) gain *= static_cast<double>(count - 1 - i) / fade;
        clip.samples[i] = static_cast<float>(std::sin(step * static_cast<double>(i)) * gain);
    }
    return clip;
}

int SilentAudio::play(std::shared_ptr<const AudioClip> clip, float, float pitch, bool loop) {
    if (!clip) {
        logWarning("Audio: play called without a clip");
        return 0;
    }
    // Forget finished voices so the list stays as short as what is audible.
    std::erase_if(voices_, [&](const Voice& v) { return !playing(v); });
    const float speed = std::abs(pitch);
    // Stays negative, meaning until stopped, for loops and for a zero or non-finite pitch.
    // Otherwise a 3 second clip at pitch 2 or -2 lasts 1.5 seconds.
    double duration = -1;
    if (!loop && speed > 0 && std::isfinite(speed)) duration = clip->lengthSeconds() / speed;
    // Ids count up from 1, leaving 0 free to report failure.
    const int id = nextId_++;
    voices_.push_back({id, engine_.time().realtimeSinceStartup, duration});
    return id;
}

void SilentAudio::stop(int voice) {
    std::erase_if(voices_, [&](const Voice& v) { return v.id == voice; });
}

bool SilentAudio::isPlaying(int voice) const {
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
    return it != voices_.end() && playing(*it);
}

int SilentAudio::playingCount() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return playing(v); }));
}

// The strict comparison means an empty clip, with duration 0, never counts as playing.
bool SilentAudio::playing(const Voice& v) const {
    return v.duration < 0 || engine_.time().realtimeSinceStartup - v.startedAt < v.duration;
}

}  // namespace platform
