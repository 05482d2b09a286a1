#pragma once
// The runner's block templates, stored under the six resource folders
// ("Prefabs/Blocks/Scenario/VeryEasy" ... "VeryHard", "Prefabs/Blocks/Hazards"), and the win
// pieces. Every block starts and ends on ground, so blocks of any tier abut safely.
#include <vector>

#include "platform/core/ref.hpp"

namespace platform {
class Engine;
class GameObject;
}  // namespace platform

namespace scenes {

// Adds the block templates to the engine's resources (built on first use).
void registerRunnerBlocks(platform::Engine& engine);
// The win-piece templates (made once per engine and kept across scene loads).
std::vector<platform::Ref<platform::GameObject>> runnerWinPieces(platform::Engine& engine);

}  // namespace scenes
