#pragma once
// The hazards demonstration course, "Hazards": turrets of each target rule and projectile
// kind, shuttling spikes and blocks, an axe, a boulder, gravity flips, shooting enemies and
// walkers on the navigation mesh, run by the runner player and seen through the pixel camera.
namespace platform {
class Engine;
}

namespace scenes {

// Adds "Hazards" to the engine's build list.
void registerHazardsScene(platform::Engine& engine);
void buildHazardsScene(platform::Engine& engine);

}  // namespace scenes
