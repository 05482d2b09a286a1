#pragma once
// AudioSource: plays a clip through the engine's audio service.
#include <memory>

#include "platform/core/component.hpp"
#include "platform/services/audio.hpp"

namespace platform {

class AudioSource : public Behaviour<AudioSource> {
public:
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = true;

    // Plays the clip from the start, cutting off this source's previous play.
    void play();
    // Plays another clip alongside (not tracked, not cut off by play or stop).
    void playOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1);
    void stop();
    bool isPlaying() const;

    void onEnable() override;   // plays when playOnAwake (and a clip is set)
    void onDisable() override;  // stops
    void onDestroy() override;  // stops

private:
    // A voice belongs to one source: copies (instantiated objects) start silent.
    struct Voice {
        int id = 0;
        Voice() = default;
        Voice(const Voice&) {}
        Voice& operator=(const Voice&) {
            id = 0;
            return *this;
        }
    };
    AudioBackend* backend() const;
    Voice voice_;
    mutable bool warnedNoBackend_ = false;
};

}  // namespace platform
