/*
 * Layers collect in a fixed array, and lateUpdate turns the rig's world x into a local x for each
 * live layer root; without a rig nothing moves.
 */
#include "scenes/backdrop_parallax.hpp"

#include <cmath>
#include <string>

#include "platform/core/log.hpp"

namespace scenes {

using namespace platform;

bool BackdropParallax::addLayer(GameObject& root, float follow) {
    if (layerCount >= kMaxLayers) {
        logWarning("BackdropParallax: more than " + std::to_string(kMaxLayers) + " layers; \"" + root.name() +
                   "\" stays where it is");
        return false;
    }
    layers[size_t(layerCount++)] = {Ref<GameObject>(&root), follow};
    return true;
}

// std::fmod cuts towards zero, and a pixel of zero or less turns the cutting off. With pixel 0.25,
// rigX 3.3 and follow 0.5 the value goes 3.25, 1.625, 1.5.
float BackdropParallax::layerX(float rigX, float follow, float pixel) {
    const auto cut = [pixel](float v) { return pixel > 0 ? v - std::fmod(v, pixel) : v; };
    return cut(cut(rigX) * follow);
}

void BackdropParallax::lateUpdate() {
    const GameObject* r = rig.get();
    if (!r) return;
    const float rigX = r->transform().position().x;
    for (int i = 0; i < layerCount; ++i) {
        GameObject* root = layers[size_t(i)].root.get();
        if (!root) continue;
        Transform& t = root->transform();
        Vec3 at = t.localPosition();
        const float x = layerX(rigX, layers[size_t(i)].follow, pixel);
        if (at.x == x) continue;
        at.x = x;
        t.setLocalPosition(at);
    }
}

}  // namespace scenes
