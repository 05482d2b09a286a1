#pragma once
// A software mixer for the desktop sound device: a fixed set of voices, each a mono clip
// played at a volume and a speed, summed into an interleaved stereo float buffer.
//
// Thread-safe: play/stop/isPlaying run on the game thread while mix() runs on the sound
// device's thread; every call takes the mixer's lock. mix() neither allocates nor frees
// (clips of finished voices are released by later play/stop calls on the caller's thread).
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/services/audio.hpp"

namespace frontend {

class AudioMixer {
public:
    static constexpr int kMaxVoices = 32;

    // Starts a voice and returns its id (> 0), or 0 (with a warning) for a missing or empty
    // clip or a clip whose sample rate is not positive. volume is clamped to 0..1. pitch
    // scales the speed; 0 holds the voice silent until stopped, a negative pitch plays at
    // its absolute value (one warning per mixer). When all voices are busy, the oldest
    // non-looping voice is cut off; when every voice loops, nothing starts (returns 0).
    int play(std::shared_ptr<const platform::AudioClip> clip, float volume, float pitch, bool loop);
    // Stops the voice; unknown or finished voices are ignored.
    void stop(int voice);
    void stopAll();
    // True from play() until the voice is stopped, evicted or (not looping) has played its end.
    bool isPlaying(int voice) const;
    int playingCount() const;

    // Writes `frames` stereo frames (2 floats each) to stereoOut: the sum of every voice,
    // resampled with linear interpolation by pitch * clip rate / outputRate, clamped to -1..1.
    // Advances the voices; a non-looping voice ends at its clip's end, a looping one wraps.
    // A bad outputRate writes silence (one warning per mixer).
    void mix(float* stereoOut, int frames, int outputRate);

private:
    struct Voice {
        std::shared_ptr<const platform::AudioClip> clip;
        int id = 0;            // 0: slot unused
        std::uint64_t serial = 0;  // start order, for choosing the oldest voice
        bool active = false;   // false once stopped by mix() at the clip's end
        bool loop = false;
        float volume = 0;
        double speed = 0;      // clip samples per second of output (pitch * clip rate)
        double position = 0;   // sample index into clip->samples
    };
    // A free slot, else one whose voice has ended, else the oldest non-looping voice; -1 if none.
    int slotFor_locked() const;
    const Voice* find_locked(int voice) const;

    mutable std::mutex mutex_;
    std::array<Voice, kMaxVoices> voices_{};
    int nextId_ = 1;
    std::uint64_t nextSerial_ = 1;
    std::atomic<bool> warnedNegativePitch_{false};
    std::atomic<bool> warnedBadRate_{false};
};

}  // namespace frontend
