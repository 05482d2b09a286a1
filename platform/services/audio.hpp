#pragma once
// Sound playback behind a small interface. Clips are mono float samples in -1..1.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Engine;

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;  // mono

    // Length in seconds (0 for an empty clip or a bad sample rate).
    double lengthSeconds() const {
        return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0;
    }
};

// A sine tone with short fades at both ends (no clicks); a deterministic stand-in sound.
AudioClip makeToneClip(std::string name, float frequency, float seconds, float volume = 0.5f,
                       int sampleRate = 44100);

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts a voice and returns its id (> 0), or 0 when nothing could be played.
    // pitch scales the playback speed (2 = an octave up, twice as fast).
    virtual int play(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop) = 0;
    // Stops the voice; unknown or finished voices are ignored.
    virtual void stop(int voice) = 0;
    virtual bool isPlaying(int voice) const = 0;
};

// Plays nothing, but keeps time like a real backend: a voice counts as playing until it
// is stopped or, when not looping, until its clip's length divided by |pitch| has passed
// in the engine's real (unscaled) time. A pitch of 0 holds the voice until stopped.
class SilentAudio final : public AudioBackend {
public:
    // Room is made for the voices a scene plays at once, so that playing one allocates nothing.
    explicit SilentAudio(Engine& engine) : engine_(engine) { voices_.reserve(kVoicesRoom); }

    int play(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;
    // Voices currently playing.
    int playingCount() const;

private:
    struct Voice {
        int id;
        double startedAt;  // engine real time
        double duration;   // seconds; negative: until stopped
    };
    static constexpr size_t kVoicesRoom = 32;
    bool playing(const Voice& v) const;
    Engine& engine_;
    std::vector<Voice> voices_;
    int nextId_ = 1;
};

}  // namespace platform
