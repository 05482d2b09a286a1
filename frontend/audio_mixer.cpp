/*
 * Mixes mono clips into interleaved stereo floats through a fixed table of voices. play claims a
 * slot and returns an id above 0, which stop and isPlaying look up later; mix advances the active
 * voices and marks a non-looping one inactive when its clip ends. One mutex guards the table, and
 * the helpers ending in _locked expect the caller to hold it.
 */
#include "frontend/audio_mixer.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <utility>

#include "platform/core/log.hpp"

namespace frontend {

int AudioMixer::play(std::shared_ptr<const platform::AudioClip> clip, float volume, float pitch, bool loop) {
    if (!clip) {
        platform::logWarning("Audio: play called without a clip");
        return 0;
    }
    if (clip->samples.empty() || clip->sampleRate <= 0) {
        platform::logWarning("Audio: clip \"" + clip->name + "\" cannot be played (" +
                             std::to_string(clip->samples.size()) + " samples at " +
                             std::to_string(clip->sampleRate) + " Hz)");
        return 0;
    }
    // std::clamp passes NaN through, so it has to be replaced here; an infinite volume is left for
    // the clamp below.
    if (std::isnan(volume)) {
        platform::logWarning("Audio: clip \"" + clip->name + "\" played at a volume that is not a number; muted");
        volume = 0;
    }
    if (!std::isfinite(pitch)) {
        platform::logWarning("Audio: clip \"" + clip->name + "\" played at a pitch that is not finite; using 1");
        pitch = 1;
    }

    if (pitch < 0) {
        if (!warnedNegativePitch_.exchange(true))
            platform::logWarning("Audio: negative pitch " + std::to_string(pitch) + " for clip \"" + clip->name +
                                 "\"; playing at its absolute value");
        pitch = -pitch;
    }

    // Copied because the clip is moved into its voice, while the warning at the end still needs
    // the name.
    const std::string name = clip->name;
    int id = 0;
    {
        // Declared before the lock so a clip given up here is freed after the lock is released.
        std::shared_ptr<const platform::AudioClip> released;
        std::lock_guard lock(mutex_);
        const int slot = slotFor_locked();
        if (slot >= 0) {
            Voice& v = voices_[static_cast<size_t>(slot)];
            released = std::exchange(v.clip, std::move(clip));
            v.id = id = nextId_;
            v.serial = nextSerial_++;
            v.active = true;
            v.loop = loop;
            v.volume = std::clamp(volume, 0.0f, 1.0f);
            // Source samples per second: pitch 1.5 on a 44100 Hz clip gives 66150, which mix
            // divides by the output rate.
            v.speed = static_cast<double>(pitch) * v.clip->sampleRate;
            v.position = 0;
            // Wraps to 1, skipping 0, which callers get when nothing was played.
            nextId_ = nextId_ == INT_MAX ? 1 : nextId_ + 1;
        }
    }
    if (id == 0)
        platform::logWarning("Audio: all " + std::to_string(kMaxVoices) + " voices are looping; clip \"" + name +
                             "\" not played");
    return id;
}

// Prefers an unused slot, then the first finished one, then cuts off the oldest non-looping voice:
// among serials 7, 4 and 9 it takes 4. Looping voices are not replaced, so the result is -1 when
// all slots hold active loops.
int AudioMixer::slotFor_locked() const {
    int finished = -1, oldest = -1;
    for (int i = 0; i < kMaxVoices; ++i) {
        const Voice& v = voices_[static_cast<size_t>(i)];
        if (v.id == 0) return i;
        if (!v.active) {
            if (finished < 0) finished = i;
        } else if (!v.loop && (oldest < 0 || v.serial < voices_[static_cast<size_t>(oldest)].serial)) {
            oldest = i;
        }
    }
    return finished >= 0 ? finished : oldest;
}

// A finished voice is still found until its slot is reused, so callers must check active
// themselves.
const AudioMixer::Voice* AudioMixer::find_locked(int voice) const {
    if (voice <= 0) return nullptr;
    for (const Voice& v : voices_)
        if (v.id == voice) return &v;
    return nullptr;
}

void AudioMixer::stop(int voice) {
    std::shared_ptr<const platform::AudioClip> released;
    std::lock_guard lock(mutex_);
    if (const Voice* found = find_locked(voice)) {
        Voice& v = voices_[static_cast<size_t>(found - voices_.data())];
        // Moved out before the reset, which would otherwise drop the reference while the mutex is
        // held.
        released = std::move(v.clip);
        v = Voice{};
    }
}

void AudioMixer::stopAll() {
    std::array<Voice, kMaxVoices> released;
    std::lock_guard lock(mutex_);
    released.swap(voices_);
}

bool AudioMixer::isPlaying(int voice) const {
    std::lock_guard lock(mutex_);
    const Voice* v = find_locked(voice);
    // A voice held at pitch 0 stays active and so counts as playing.
    return v && v->active;
}

int AudioMixer::playingCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
}

void AudioMixer::mix(float* stereoOut, int frames, int outputRate) {
    if (!stereoOut || frames <= 0) return;
    const size_t count = static_cast<size_t>(frames) * 2;
    // Voices add to the buffer, so it must start at zero; the early return below then leaves
    // silence.
    std::fill(stereoOut, stereoOut + count, 0.0f);
    if (outputRate <= 0) {
        if (!warnedBadRate_.exchange(true))
            platform::logWarning("Audio: mixing at a bad output rate " + std::to_string(outputRate) + "; silent");
        return;
    }

    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (!v.active || v.speed <= 0) continue;  // pitch 0 holds the voice silently
        const std::vector<float>& s = v.clip->samples;
        const size_t n = s.size();
        const double length = static_cast<double>(n);
        const double step = v.speed / outputRate;
        const float volume = v.volume;
        double pos = v.position;
        for (int f = 0; f < frames; ++f) {
            // Linear interpolation: at pos 2.25, samples 0.4 and 0.8 give 0.5 before volume. pos
            // stays below length here, which keeps s[i] in range.
            const size_t i = static_cast<size_t>(pos);
            const float frac = static_cast<float>(pos - static_cast<double>(i));
            const float a = s[i];
            // Past the last sample a looping clip continues at its start, an ending one fades to 0.
            const float b = i + 1 < n ? s[i + 1] : (v.loop ? s[0] : 0.0f);
            const float value = (a + (b - a) * frac) * volume;
            stereoOut[2 * f] += value;
            stereoOut[2 * f + 1] += value;
            pos += step;
            if (pos >= length) {
                if (!v.loop) {
                    v.active = false;
                    break;
                }
                // One step can exceed a short clip's length, so a single subtraction would not do:
                // with length 4, 12.5 wraps to 0.5.
                pos = std::fmod(pos, length);
            }
        }
        v.position = pos;
    }
    // Clamp the sum; a clip holding NaN must not poison the device's output.
    for (size_t k = 0; k < count; ++k) {
        const float x = stereoOut[k];
        stereoOut[k] = std::isnan(x) ? 0.0f : std::clamp(x, -1.0f, 1.0f);
    }
}

}  // namespace frontend
