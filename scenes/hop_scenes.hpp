#pragma once
// The hop game's scenes: "Splash", "GamePlay", "Settings", "Shop" and "Gift" (the
// stand-alone gift screen), added to the engine's build list in that order.
namespace platform {
class Engine;
}

namespace scenes {

void registerHopScenes(platform::Engine& engine);

}  // namespace scenes
