/*
 * Stores an on/off switch as one integer setting; nothing is cached, so each query reads the
 * store.
 */
#include "runner/sound_switch.hpp"

#include "platform/core/engine.hpp"
#include "platform/storage/settings_store.hpp"

namespace runner {

bool runnerSoundOn(platform::Engine& engine) {
    return engine.prefs().getInt(kSoundSwitchKey, 1) != 0;
}

void setRunnerSoundOn(platform::Engine& engine, bool on) { engine.prefs().setInt(kSoundSwitchKey, on ? 1 : 0); }

}  // namespace runner
