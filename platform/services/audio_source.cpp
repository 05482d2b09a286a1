/*
 * Turns component calls and lifecycle hooks into calls on the installed audio backend, remembering
 * the id of the one voice that play() started. An id of 0 means no voice is tracked, so stop() and
 * isPlaying() return before they look up a backend.
 */
#include "platform/services/audio_source.hpp"

#include <utility>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/services/services.hpp"

namespace platform {

AudioBackend* AudioSource::backend() const {
    AudioBackend* b = engine().services().audio.get();
    // Warns once per source; the flag is mutable so that the const isPlaying() can set it too.
    if (!b && !warnedNoBackend_) {
        warnedNoBackend_ = true;
        logWarning("AudioSource on \"" + name() + "\": no audio service installed, staying silent");
    }
    return b;
}

void AudioSource::play() {
    AudioBackend* b = backend();
    if (!b) return;
    if (voice_.id) b->stop(voice_.id);
    // Cleared before the clip check, so play() without a clip still ends the previous voice and
    // keeps no stale id.
    voice_.id = 0;
    if (!clip) {
        logWarning("AudioSource on \"" + name() + "\": no clip to play");
        return;
    }
    voice_.id = b->play(clip, volume, pitch, loop);
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    AudioBackend* b = backend();
    if (!b) return;
    if (!oneShot) {
        logWarning("AudioSource on \"" + name() + "\": playOneShot without a clip");
        return;
    }
    b->play(std::move(oneShot), volume * volumeScale, pitch, false);
}

void AudioSource::stop() {
    if (!voice_.id) return;
    if (AudioBackend* b = backend()) b->stop(voice_.id);
    voice_.id = 0;
}

bool AudioSource::isPlaying() const {
    if (!voice_.id) return false;
    AudioBackend* b = backend();
    return b && b->isPlaying(voice_.id);
}

void AudioSource::onEnable() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() { stop(); }

}  // namespace platform
