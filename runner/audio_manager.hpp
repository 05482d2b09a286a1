#pragma once
// AudioManager: the level runner's registry of named sounds. When created it gives each
// configured sound its own audio source on the manager's object; Play(name) restarts the
// first sound of that name. Callers look the scene's manager up at the moment they play.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/services/audio.hpp"
#include "platform/services/audio_source.hpp"

namespace platform {
class Engine;
}

namespace runner {

// Sound names played by the runner and the hazards kit.
inline constexpr std::string_view kSoundCoinCollect = "Coin_Collect";
inline constexpr std::string_view kSoundJump = "Jump";
inline constexpr std::string_view kSoundWalking = "Walking";
inline constexpr std::string_view kSoundThud = "Thud";
inline constexpr std::string_view kSoundLaserShotEnemy = "LaserShotEnemy";
// The sounds of the runner's screens.
inline constexpr std::string_view kSoundButton = "Button";
inline constexpr std::string_view kSoundLocked = "Locked";
inline constexpr std::string_view kSoundReward = "Reward";
inline constexpr std::string_view kSoundPurchase = "Purchase";
inline constexpr std::string_view kSoundNotEnough = "NotEnough";
inline constexpr std::string_view kSoundLevelClear = "LevelClear";
inline constexpr std::string_view kSoundGameOver = "GameOver";

// One entry of the registry (scene values, except `source`).
struct Sound {
    std::string name;  // compared exactly, case included
    std::shared_ptr<const platform::AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;  // the source starts by itself when its object becomes active
    platform::Ref<platform::AudioSource> source;  // made by AudioManager when it is created
};

class AudioManager : public platform::Behaviour<AudioManager> {
public:
    std::vector<Sound> sounds;

    // Adds one audio source per sound, in order, set from the sound's fields.
    void awake() override;

    // Plays the first sound named exactly `name` from its beginning (restarting it when it is
    // already playing). An unknown name plays nothing and logs a warning; with the runner's
    // sound switch off (runner/sound_switch.hpp) nothing plays.
    void Play(std::string_view name);

    // Plays `name` through the engine's first active AudioManager; without one, logs a warning.
    static void PlayInScene(platform::Engine& engine, std::string_view name);
};

}  // namespace runner
