#pragma once
// A small scene that shows the engine layer at work: bodies falling onto a floor,
// a timed sequence counting down, and a launch counter kept in the settings store.
namespace platform {
class Engine;
}

namespace scenes {

// Adds the "Demo" scene to the engine's build list.
void registerDemoScene(platform::Engine& engine);

}  // namespace scenes
