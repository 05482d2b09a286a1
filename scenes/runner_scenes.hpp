#pragma once
// The level runner's scenes and its build list:
//   0 "MainMenu"       coin counter, coins for a video, play, level selection, endless, store
//   1 "LevelSelection" the grid of levels 1-500
//   2 "Level"          the level scene (reloaded for every next level)
//   3 "Endless"        the endless course
//   4 "CannonStore"    the cannon store
// Each scene sets the world gravity and the time scale it plays with.
namespace platform {
class Engine;
}

namespace scenes {

// Registers the block templates and the build list above on the engine.
void registerRunnerScenes(platform::Engine& engine);

// The scene builders of the build list.
void buildRunnerMainMenu(platform::Engine& engine);
void buildLevelSelection(platform::Engine& engine);
// A level scene: the course, the player, the menus; `levelmode` false gives the endless scene.
void buildLevelScene(platform::Engine& engine, bool levelmode);
void buildEndlessScene(platform::Engine& engine);
// The cannon store's scene (scenes/store_scene.hpp).
void buildCannonStore(platform::Engine& engine);

}  // namespace scenes
