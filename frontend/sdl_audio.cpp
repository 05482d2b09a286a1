#include "frontend/sdl_audio.hpp"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/core/log.hpp"

namespace frontend {
namespace {

void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// The ALSA library prints its own lines to standard error while SDL probes for a device
// (on a machine without a sound card, a screenful of them). Our one warning says what
// happened; the library's handler is swapped for a silent one, in the library instance
// SDL will load, when that library is there at all.
void quietAlsa() {
#ifdef __EMSCRIPTEN__
    return;  // a browser's audio has no such library
#endif
    static bool done = false;
    if (done) return;
    done = true;
    void* library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
    if (!library) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"))) set(&ignoreAlsaMessage);
    // The library stays loaded: SDL opens this same instance.
}

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::open() {
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        platform::logWarning(std::string("Audio: no sound device (") + SDL_GetError() + "); playing silently");
        return nullptr;
    }
    const char* current = SDL_GetCurrentAudioDriver();
    const std::string driver = current ? current : "";
    const char* requested = std::getenv("SDL_AUDIODRIVER");
    const bool userChoseDriver = requested && *requested;
    // The disk driver writes the sound into a file: only when asked for by name.
    if (driver == "disk" && !userChoseDriver) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        platform::logWarning("Audio: no sound device (only SDL's disk driver is available); playing silently");
        return nullptr;
    }

    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;  // about 12 ms per callback
    want.callback = &SdlAudio::fill;
    want.userdata = audio.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants behind our back.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        platform::logWarning("Audio: cannot open the sound device on driver \"" + driver + "\" (" + SDL_GetError() +
                             "); playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    audio->device_ = device;
    audio->outputRate_ = have.freq > 0 ? have.freq : kRate;
    audio->driver_ = driver;
    SDL_PauseAudioDevice(device, 0);
    platform::log("Audio: playing through \"" + driver + "\" at " + std::to_string(audio->outputRate_) + " Hz");
    return audio;
}

SdlAudio::~SdlAudio() {
    if (device_ != 0) {
        // Closing waits for a running callback to return, so the mixer outlives its last use.
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudio::fill(void* self, unsigned char* stream, int bytes) {
    auto* audio = static_cast<SdlAudio*>(self);
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    float* out = reinterpret_cast<float*>(stream);
    audio->mixer_.mix(out, frames, audio->outputRate_);
    // A partial frame at the end (never expected) is left silent rather than undefined.
    const int tail = bytes - frames * static_cast<int>(2 * sizeof(float));
    if (tail > 0) std::memset(stream + (bytes - tail), 0, static_cast<size_t>(tail));
}

int SdlAudio::play(std::shared_ptr<const platform::AudioClip> clip, float volume, float pitch, bool loop) {
    return mixer_.play(std::move(clip), volume, pitch, loop);
}

void SdlAudio::stop(int voice) { mixer_.stop(voice); }

bool SdlAudio::isPlaying(int voice) const { return mixer_.isPlaying(voice); }

void SdlAudio::stopAll() { mixer_.stopAll(); }

}  // namespace frontend
