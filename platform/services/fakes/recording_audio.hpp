#pragma once
// Test double for the audio service: records every play and stop; voices play until
// stopped or finished by the test.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/services/audio.hpp"

namespace platform {

class RecordingAudio final : public AudioBackend {
public:
    struct Play {
        std::shared_ptr<const AudioClip> clip;
        float volume, pitch;
        bool loop;
        int voice;
    };
    std::vector<Play> plays;
    std::vector<int> stops;  // every stop call, known voice or not

    int play(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop) override {
        const int voice = clip ? nextVoice_++ : 0;
        plays.push_back({std::move(clip), volume, pitch, loop, voice});
        if (voice) playing_.push_back(voice);
        return voice;
    }
    void stop(int voice) override {
        stops.push_back(voice);
        finish(voice);
    }
    bool isPlaying(int voice) const override {
        return std::find(playing_.begin(), playing_.end(), voice) != playing_.end();
    }
    // Ends a voice as if its clip ran out.
    void finish(int voice) { std::erase(playing_, voice); }
    int playingCount() const { return static_cast<int>(playing_.size()); }

private:
    std::vector<int> playing_;
    int nextVoice_ = 1;
};

}  // namespace platform
