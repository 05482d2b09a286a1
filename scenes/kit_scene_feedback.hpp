#pragma once
// KitSceneFeedback: what the kit's example scene adds around the kit so that every button
// gets an answer a player can see or hear: short sounds of its own (a tap for every button,
// a chime for a reward, a fanfare for a level-up, a jingle for a completed challenge), the
// equipped character's name, and "New day", which lets a day pass on the scene's own clock
// and starts the kit again the way the next launch would.
#include <array>
#include <memory>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/sequence.hpp"
#include "platform/services/audio.hpp"

namespace platform {
class AudioSource;
class Text;
}  // namespace platform

namespace scenes {

enum class KitSound { Tap, Reward, LevelUp, ChallengeDone };
inline constexpr std::size_t kKitSoundCount = 4;

// The sounds, made in code once and shared.
const std::array<std::shared_ptr<const platform::AudioClip>, kKitSoundCount>& kitSoundClips();

class KitSceneFeedback : public platform::Behaviour<KitSceneFeedback> {
public:
    platform::Ref<platform::Text> equippedText;  // "Equipped: <name>"
    float volume = 0.7f;

    void awake() override;  // one audio source per sound
    void start() override;  // listens to the kit's rewards, level-ups and challenges
    void update() override;

    void play(KitSound sound);
    // Plays through the scene's feedback; a scene without one stays silent.
    static void playInScene(platform::Engine& engine, KitSound sound);

    // Lets a day pass: the next launch's daily reward and challenges, without a restart.
    void newDay();

private:
    platform::Sequence restartKit();
    std::array<platform::Ref<platform::AudioSource>, kKitSoundCount> sources_;
    std::string equippedId_;
    bool restarting_ = false;
};

}  // namespace scenes
