#pragma once
// HopSounds: the hop game's short sounds, one audio source per sound on the object that
// carries it. Every play reads the stored "sound" setting first: "Off" keeps the game quiet,
// any other value (or none) lets it play. The first one lives across scene loads (sounds
// outlast the scene that started them); copies in later scenes destroy themselves.
#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/services/audio.hpp"
#include "platform/services/audio_source.hpp"

namespace platform {
class Engine;
}

namespace hop {

enum class HopSound { Landing, Gem, Fall, NewBest, ButtonTap, GiftPaid };
inline constexpr std::size_t kHopSoundCount = 6;

// The clip names, also the names a recording of the sounds shows.
std::string_view hopSoundName(HopSound sound);

class HopSounds : public platform::Behaviour<HopSounds> {
public:
    // Scene values: one clip per sound (by HopSound order) and their volume.
    std::array<std::shared_ptr<const platform::AudioClip>, kHopSoundCount> clips;
    float volume = 0.8f;

    void awake() override;  // one audio source per sound, or steps aside for a live one
    // Plays the sound from its start unless sound is switched off; a sound without a clip
    // stays silent.
    void play(HopSound sound);

    // Plays through the scene's HopSounds; a scene without one stays silent.
    static void playInScene(platform::Engine& engine, HopSound sound);
    // The stored setting: everything but "Off" means on.
    static bool soundOn(platform::Engine& engine);

private:
    std::array<platform::Ref<platform::AudioSource>, kHopSoundCount> sources_;
};

}  // namespace hop
