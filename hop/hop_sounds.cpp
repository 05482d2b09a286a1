/*
 * Keeps one persistent object that owns an audio source per sound, and lets other code play a
 * sound by looking that object up. awake settles which copy survives before creating the sources;
 * play then reads the sound setting on each call, so a changed setting applies from the next
 * sound.
 */
#include "hop/hop_sounds.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/storage/settings_store.hpp"

namespace hop {

std::string_view hopSoundName(HopSound sound) {
    switch (sound) {
        case HopSound::Landing: return "Landing";
        case HopSound::Gem: return "Gem";
        case HopSound::Fall: return "Fall";
        case HopSound::NewBest: return "NewBest";
        case HopSound::ButtonTap: return "ButtonTap";
        case HopSound::GiftPaid: return "GiftPaid";
    }
    return "";
}

void HopSounds::awake() {
    // One set of sounds for the whole game, kept across scene loads: a tap on a button that
    // loads another scene is still heard. A later scene's copy steps aside.
    for (HopSounds* other : engine().findObjectsOfType<HopSounds>())
        if (other != this && &other->gameObject() != &gameObject()) {
            setEnabled(false);
            engine().destroy(&gameObject());
            return;
        }
    engine().dontDestroyOnLoad(gameObject());
    for (std::size_t i = 0; i < kHopSoundCount; ++i) {
        // A separate source per sound lets different sounds overlap without one cutting off
        // another.
        auto& source = gameObject().addComponent<platform::AudioSource>();
        source.playOnAwake = false;
        source.clip = clips[i];
        source.volume = volume;
        sources_[i] = source;
    }
}

void HopSounds::play(HopSound sound) {
    if (!soundOn(engine())) return;
    const auto i = static_cast<std::size_t>(sound);
    // A sound without a clip is silently skipped, as is a value outside the table.
    if (i >= kHopSoundCount || !clips[i]) return;
    if (auto* source = sources_[i].get()) source->play();
}

void HopSounds::playInScene(platform::Engine& engine, HopSound sound) {
    if (auto* sounds = engine.findObjectOfType<HopSounds>()) sounds->play(sound);
}

// Only the exact text Off mutes; any other stored text counts as on.
bool HopSounds::soundOn(platform::Engine& engine) { return engine.prefs().getString("sound") != "Off"; }

}  // namespace hop
