#pragma once
// The level runner's sound switch, kept in the settings store under its own key (the hop
// game's "sound" is a different switch). Absent means on; every play of the runner's sound
// registry asks it first, so switching it off silences the next sound at once.
#include <string_view>

namespace platform {
class Engine;
}

namespace runner {

inline constexpr std::string_view kSoundSwitchKey = "RunnerSound";

// Whether the runner's sounds play: the key is absent or holds anything but 0.
bool runnerSoundOn(platform::Engine& engine);
void setRunnerSoundOn(platform::Engine& engine, bool on);

}  // namespace runner
