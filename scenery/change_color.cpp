/*
 * Collects the mesh renderers once at start, then tints each through its own material with colours
 * drawn from the engine's random generator.
 */
#include "scenery/change_color.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/random.hpp"
#include "platform/ui/image.hpp"

namespace scenery {

void changeColor::start() {
    rend.clear();
    gameObject().getComponentsInChildren<platform::MeshRenderer>(found_, true);
    for (platform::MeshRenderer* r : found_) rend.emplace_back(r);
    // The renderer list is filled even without colours; returning here keeps pick() from indexing
    // an empty list.
    if (TintColors.empty()) return;
    platform::Random& random = engine().random();
    auto pick = [&] { return TintColors[random.range(0, static_cast<int>(TintColors.size()))]; };
    for (auto& r : rend) {
        platform::MeshRenderer* m = r.get();
        if (!m) continue;
        // A renderer drawing a shared material gets its own copy first, so the tint stays on it.
        if (m->sharedMaterial) {
            // The copy must come before the reset, which clears the pointer it reads through.
            m->material = *m->sharedMaterial;
            m->sharedMaterial.reset();
        }
        m->material.setColor(platform::Material::kBaseColor, pick());
    }
    if (isImage)
        if (auto* image = gameObject().getComponent<platform::Image>()) image->color = pick();
}

}  // namespace scenery
