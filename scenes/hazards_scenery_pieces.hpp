#pragma once
// Render-only boxes for the hazards course's scenery: a cube mesh and nothing else (no
// collider, body or behaviour), coloured so that the side facing the camera shows the
// colour asked for under the scene's light. The course is seen side-on, so that side is
// the one facing -z.
#include <cstdint>
#include <string_view>

#include "platform/core/engine.hpp"
#include "platform/core/math.hpp"

namespace scenes {

class SceneryPainter {
public:
    // Reads the scene's ambient light and its first directional light, so build the light first.
    explicit SceneryPainter(platform::Engine& engine);

    // A box centred at `at` with the size `size` (world units), turned `turnZ` degrees about
    // z; a root when `parent` is null. Under a parent, `at` and `size` are still world units
    // along the parent's own axes: they are divided by the parent's scale.
    platform::GameObject& box(const char* name, platform::GameObject* parent, platform::Vec3 at, platform::Vec3 size,
                              platform::Color shown, float turnZ = 0) const;
    // The base colour whose camera-facing side shows `shown` (channels may pass 1: the
    // light takes them back down).
    platform::Color baseFor(platform::Color shown) const;
    // How bright the light makes a side facing the camera (ambient plus directional).
    float frontLight() const { return frontLight_; }

private:
    platform::Engine& engine_;
    float frontLight_ = 1;
};

// Scenery that stands still is built once and kept across the reloads of the scene it was
// built in (each run of the course starts with one): a reload neither rebuilds it nor hands
// its slots in the engine's registry to the course's objects, which then get the same ids,
// and so keep the same order, as without scenery. It goes when another scene loads.
//
// The kept root of this name, or null when there is none yet.
platform::GameObject* findKeptScenery(platform::Engine& engine, std::string_view name);
// A new kept root at the origin, for the scene being built.
platform::GameObject& makeKeptScenery(platform::Engine& engine, const char* name);

// A well-mixed hash of a piece's index and a salt, for laying out scenery without the
// seeded generator (the seeded runs must not see the scenery).
uint32_t sceneryHash(uint32_t index, uint32_t salt);
// The same as a number in 0..1.
float sceneryHash01(uint32_t index, uint32_t salt);

}  // namespace scenes
