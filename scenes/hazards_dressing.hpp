#pragma once
// The hazards course's dressing: the ground's front (grass, dirt, earth with stones, tufts
// on the horizon) and render-only pieces that make the course's objects read as what they
// are: turrets on pedestals, creatures with eyes, spiked balls, bevelled blocks and crates,
// an axe under its frame, a key, a door in a stone gateway, pillars and a stone ceiling,
// arrows at the gravity pads. Children are added to the course's objects at each load; the
// pieces that stand still are built once and kept across reloads (see makeKeptScenery).
// Nothing here has a collider, body or behaviour, nor moves anything.
namespace platform {
class Engine;
}

namespace scenes {

// Dresses the course as built in the engine (call it after the course and its light).
void dressHazardsCourse(platform::Engine& engine);

}  // namespace scenes
