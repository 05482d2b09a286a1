#pragma once
// The runner's five sounds, synthesised here: a bright two-note coin, a rising jump, a
// buzzing jet pack ("Walking"), a low thud and an enemy's falling laser shot.
#include <vector>

#include "runner/audio_manager.hpp"

namespace scenes {

std::vector<runner::Sound> runnerSounds();

}  // namespace scenes
