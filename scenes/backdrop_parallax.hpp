#pragma once
// BackdropParallax: after the frame's movement it puts each backdrop layer's root at its
// share (`follow`) of the camera rig's x: 1 keeps a layer fixed on the screen (the sky at
// infinity), 0 leaves it with the course, and between them the layer slides by slower than
// the course, the further away the slower. Positions are cut to whole art pixels (1 /
// pixelsPerUnit), as the camera's are, so the layers step with the pixel grid instead of
// shimmering across it. Only x moves; the layers' y and z stay as built.
#include <array>

#include "platform/core/engine.hpp"
#include "platform/core/ref.hpp"

namespace scenes {

class BackdropParallax : public platform::Behaviour<BackdropParallax> {
public:
    static constexpr int kMaxLayers = 8;
    struct Layer {
        platform::Ref<platform::GameObject> root;
        float follow = 0;
    };

    platform::Ref<platform::GameObject> rig;  // the camera rig whose x the layers follow
    float pixel = 1.0f / 12;                  // one art pixel in world units
    std::array<Layer, kMaxLayers> layers{};
    int layerCount = 0;

    // Adds a layer; false (with a warning) once kMaxLayers are in.
    bool addLayer(platform::GameObject& root, float follow);
    void lateUpdate() override;

    // A layer root's x for the rig at `rigX`: the rig cut to the pixel grid, times `follow`,
    // cut to the grid again.
    static float layerX(float rigX, float follow, float pixel);
};

}  // namespace scenes
