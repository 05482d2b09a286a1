#include "scenes/runner_sounds.hpp"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <string>

#include "platform/core/random.hpp"

namespace scenes {

using platform::AudioClip;

namespace {
constexpr int kRate = 22050;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A tone whose frequency glides from f0 to f1, with an attack and an exponential decay.
AudioClip glide(std::string name, float f0, float f1, float seconds, float decay, float volume) {
    AudioClip clip;
    clip.name = std::move(name);
    clip.sampleRate = kRate;
    const int n = int(seconds * kRate);
    clip.samples.resize(size_t(n));
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / kRate;
        const float f = f0 + (f1 - f0) * (t / seconds);
        phase += kTwoPi * f / kRate;
        const float attack = std::min(1.0f, t / 0.005f);
        const float release = std::min(1.0f, (seconds - t) / 0.01f);
        clip.samples[size_t(i)] = volume * attack * release * std::exp(-decay * t) * float(std::sin(phase));
    }
    return clip;
}

std::shared_ptr<const AudioClip> share(AudioClip clip) { return std::make_shared<const AudioClip>(std::move(clip)); }

runner::Sound sound(std::string name, AudioClip clip, float volume, float pitch = 1) {
    runner::Sound s;
    s.name = std::move(name);
    s.clip = share(std::move(clip));
    s.volume = volume;
    s.pitch = pitch;
    return s;
}
// Notes one after another, each a short decaying tone (a little tune).
AudioClip tune(std::string name, std::initializer_list<float> notes, float noteSeconds, float volume) {
    AudioClip clip = glide(std::move(name), 0, 0, 0, 0, 0);
    for (float f : notes) {
        AudioClip note = glide("", f, f, noteSeconds, 6, volume);
        clip.samples.insert(clip.samples.end(), note.samples.begin(), note.samples.end());
    }
    return clip;
}
}  // namespace

std::vector<runner::Sound> runnerSounds() {
    // Coin: two short notes a fifth apart.
    AudioClip coin = glide("Coin_Collect", 988, 988, 0.07f, 8, 0.45f);
    AudioClip second = glide("", 1480, 1480, 0.16f, 14, 0.45f);
    coin.samples.insert(coin.samples.end(), second.samples.begin(), second.samples.end());

    // Jet pack: a low square-ish buzz with a little seeded noise.
    AudioClip buzz = glide("Walking", 110, 95, 0.12f, 2, 0.25f);
    platform::Random noise(7);
    for (float& s : buzz.samples) s = 0.25f * (s > 0 ? 1.0f : -1.0f) * 0.6f + 0.08f * noise.range(-1.0f, 1.0f);

    return {
        sound("Coin_Collect", std::move(coin), 0.8f),
        sound("Jump", glide("Jump", 320, 760, 0.18f, 6, 0.5f), 0.7f),
        sound("Walking", std::move(buzz), 0.5f),
        sound("Thud", glide("Thud", 140, 45, 0.35f, 9, 0.8f), 1.0f),
        sound("LaserShotEnemy", glide("LaserShotEnemy", 1800, 300, 0.22f, 7, 0.4f), 0.6f),
        // The screens: a tap, a refused tap, rewards and purchases, the ends of a run.
        sound("Button", glide("Button", 900, 700, 0.05f, 30, 0.5f), 0.6f),
        sound("Locked", tune("Locked", {220, 185}, 0.09f, 0.5f), 0.7f),
        sound("Reward", tune("Reward", {784, 988, 1175, 1568}, 0.07f, 0.4f), 0.7f),
        sound("Purchase", tune("Purchase", {1319, 1760}, 0.09f, 0.4f), 0.7f),
        sound("NotEnough", tune("NotEnough", {330, 262}, 0.14f, 0.5f), 0.7f),
        sound("LevelClear", tune("LevelClear", {523, 659, 784, 1047, 1047}, 0.12f, 0.45f), 0.8f),
        sound("GameOver", tune("GameOver", {392, 330, 262}, 0.16f, 0.45f), 0.7f),
    };
}

}  // namespace scenes
