/*
 * Gives each configured sound its own audio source and plays sounds by name. awake() makes the
 * sources and stores a Ref to each in its entry, where Play() finds it, so awake() must run first.
 * PlayInScene() is the way in for callers that hold no manager.
 */
#include "runner/audio_manager.hpp"

#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "runner/sound_switch.hpp"

namespace runner {

void AudioManager::awake() {
    for (Sound& s : sounds) {
        auto& source = gameObject().addComponent<platform::AudioSource>();
        source.clip = s.clip;
        source.volume = s.volume;
        source.pitch = s.pitch;
        source.loop = s.loop;
        // The switch is read once here for sounds that start by themselves; Play() reads it again
        // on each call.
        source.playOnAwake = s.playOnAwake && runnerSoundOn(engine());
        s.source = &source;
    }
}

void AudioManager::Play(std::string_view name) {
    // Tested before the look-up, so with the sound off an unknown name logs no warning.
    if (!runnerSoundOn(engine())) return;  // the player switched the runner's sound off
    for (Sound& s : sounds) {
        if (s.name != name) continue;
        if (platform::AudioSource* source = s.source.get())
            source->play();
        else
            platform::logWarning("Sound \"" + std::string(name) + "\" has no audio source yet");
        return;
    }
    platform::logWarning("No sound named \"" + std::string(name) + "\"");
}

void AudioManager::PlayInScene(platform::Engine& engine, std::string_view name) {
    if (AudioManager* manager = engine.findObjectOfType<AudioManager>())
        manager->Play(name);
    else
        platform::logWarning("No AudioManager in the scene to play \"" + std::string(name) + "\"");
}

}  // namespace runner
