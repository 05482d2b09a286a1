#pragma once
// SpawnRandom: scatters trees in a box around its own position on its first frame. It draws
// kPositions random points in the box (x, then y, then z, each uniform over the box's full
// extent) and places `numberOfObjects` trees, each a uniform pick of `TreeTemplates`, at the
// first of them. More trees than drawn points are clamped (warning); no templates, no trees.
#include <cstdint>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace platform {
class GameObject;
}

namespace scenery {

class SpawnRandom : public platform::Behaviour<SpawnRandom> {
public:
    static constexpr int kPositions = 20;

    std::vector<platform::Ref<platform::GameObject>> TreeTemplates;
    platform::Vec3 center{0.0f};  // set from the own position on the first frame
    platform::Vec3 size{0.0f};    // full extents of the box
    std::int32_t numberOfObjects = 20;

    void start() override;

    // The trees placed on the first frame, in order.
    std::vector<platform::Ref<platform::GameObject>> placed;
};

}  // namespace scenery
