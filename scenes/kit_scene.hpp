#pragma once
// The retention kit's scenes: the kit object itself (for any game's first scene) and the
// demonstration scene "Kit" that wires every service of the kit to buttons and panels.
#include <filesystem>

namespace platform {
class Engine;
class GameObject;
}  // namespace platform

namespace retention {
class Retention;
}

namespace scenes {

// The kit configuration that ships with the game.
std::filesystem::path defaultKitConfigFile();

// The kit object with its ten service children (the switched ones inactive), its toast and
// purchase-panel templates, each service's `retention` reference set. With a configuration
// file the settings are read from it when the object is created; without one the caller fills
// the returned component's settings before the next frame.
retention::Retention& createKitObject(platform::Engine& engine, const std::filesystem::path& configFile = {});

// Adds the scene "Kit" (the example integration) to the build list.
void registerKitScene(platform::Engine& engine, const std::filesystem::path& configFile);

}  // namespace scenes
