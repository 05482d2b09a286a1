#pragma once
// Sound through SDL's default audio device: float32 stereo at 44100 Hz, fed by an AudioMixer
// from SDL's audio thread.
#include <memory>
#include <string>

#include "frontend/audio_mixer.hpp"
#include "platform/services/audio.hpp"

namespace frontend {

class SdlAudio final : public platform::AudioBackend {
public:
    static constexpr int kRate = 44100;

    // Opens and starts the default device; nullptr (with one warning line) when there is none.
    // Honours SDL_AUDIODRIVER when set; otherwise refuses SDL's file-writing "disk" driver.
    static std::unique_ptr<SdlAudio> open();
    // Stops the device and releases SDL's audio subsystem.
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    int play(std::shared_ptr<const platform::AudioClip> clip, float volume, float pitch, bool loop) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;
    void stopAll();

    // The SDL driver in use (e.g. "pulseaudio", "alsa", "dummy") and the device's real rate.
    const std::string& driver() const { return driver_; }
    int outputRate() const { return outputRate_; }

private:
    SdlAudio() = default;
    static void fill(void* self, unsigned char* stream, int bytes);

    AudioMixer mixer_;
    unsigned device_ = 0;  // SDL_AudioDeviceID
    int outputRate_ = kRate;
    std::string driver_;
};

}  // namespace frontend
