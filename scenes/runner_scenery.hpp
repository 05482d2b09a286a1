#pragma once
// Scenery that dresses the level runner's scenes: tree, row-block, building and drop-item
// templates, and the spawners, spinners, followers and tints that place and animate them.
// The course runs along +x; scenery stands behind it (positive z), clear of the camera's view
// of the player.
#include "platform/core/ref.hpp"

namespace platform {
class Component;
class Engine;
class GameObject;
}  // namespace platform

namespace scenes {

struct SceneryTemplates {
    platform::Ref<platform::GameObject> pine, roundTree, tallTree;  // trees
    platform::Ref<platform::GameObject> hedge;                       // a block of the row grids
    platform::Ref<platform::GameObject> house, tower, hall;          // building pieces
    platform::Ref<platform::GameObject> crate;                       // the drop item
};

// The templates, created in the running scene.
SceneryTemplates addSceneryTemplates(platform::Engine& engine);

// Dresses a course of this length (from x = 0): tree scatters on both sides every 40 units,
// a building piece every 60, a hedge grid near the start, a windmill, a sun that keeps level
// with the player and a drop trigger where four crates fall as the player passes.
void addLevelScenery(platform::Engine& engine, float courseLength);

// What the store and the scenery add to a runner level scene: the cannons beside the scene's
// GameManager with the placer of the equipped cannon, the scenery, and in endless mode the
// switch of the level scene manager's block spawning.
void dressRunnerLevel(platform::Engine& engine, platform::Ref<platform::Component> levelSceneManager, bool levelmode);

// A main camera (tagged "MainCamera") that rocks gently from side to side.
void addCameraRock(platform::Engine& engine);

// The endless scene's switch of block spawning: turns `spawner` on after 5 s, then runs it
// 10.1 s and pauses 0.1 s in turns.
platform::GameObject& addSpawnSwitch(platform::Engine& engine, platform::Ref<platform::Component> spawner);

}  // namespace scenes
