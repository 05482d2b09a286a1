/*
 * Builds coloured cube scenery and looks after roots that outlive a scene reload. A painter
 * measures the light once, on construction, and its boxes divide their colours by that figure.
 * Kept roots are recognised by being persistent and parentless, and the hashes depend on nothing
 * but their arguments.
 */
#include "scenes/hazards_scenery_pieces.hpp"

#include <algorithm>
#include <string>

#include "platform/core/scenes.hpp"
#include "platform/rendering/light.hpp"
#include "platform/rendering/mesh_renderer.hpp"
#include "platform/rendering/render.hpp"

namespace scenes {

using namespace platform;

SceneryPainter::SceneryPainter(Engine& engine) : engine_(engine) {
    // Red stands for all three channels here, so the correction fits white or grey light.
    float light = engine.render().ambientLight.r;
    for (Light* l : engine.findObjectsOfType<Light>()) {
        if (l->type != Light::Type::Directional) continue;
        // A side facing -z meets the light as much as the light runs along +z.
        light += l->intensity * l->color.r * std::max(0.0f, l->transform().forward().z);
        break;
    }
    // The floor keeps baseFor from dividing by zero in a dark scene.
    frontLight_ = std::max(0.05f, light);
}

// With frontLight_ at 0.8, a shown 0.4 becomes a base of 0.5; alpha is left alone.
Color SceneryPainter::baseFor(Color shown) const {
    return {shown.r / frontLight_, shown.g / frontLight_, shown.b / frontLight_, shown.a};
}

GameObject& SceneryPainter::box(const char* name, GameObject* parent, Vec3 at, Vec3 size, Color shown, float turnZ) const {
    GameObject& g = engine_.createObject(name, parent);
    Vec3 scale(1.0f);
    if (parent) scale = parent->transform().lossyScale();
    const auto over = [](Vec3 v, Vec3 s) {
        // An axis the parent scales to zero keeps its undivided value.
        return Vec3(s.x != 0 ? v.x / s.x : v.x, s.y != 0 ? v.y / s.y : v.y, s.z != 0 ? v.z / s.z : v.z);
    };
    g.transform().setLocalPosition(over(at, scale));
    g.transform().setLocalScale(over(size, scale));
    if (turnZ != 0) g.transform().setLocalEulerAngles({0, 0, turnZ});
    auto& r = g.addComponent<MeshRenderer>();
    r.mesh = PrimitiveType::Cube;
    r.material.setColor(baseFor(shown));
    return g;
}

GameObject* findKeptScenery(Engine& engine, std::string_view name) {
    GameObject* g = engine.find(name);
    return g && g->persistent() && !g->transform().parent() ? g : nullptr;
}

GameObject& makeKeptScenery(Engine& engine, const char* name) {
    GameObject& root = engine.createObject(name);
    engine.dontDestroyOnLoad(root);
    const std::string scene = engine.scenes().activeName();
    // A reload reports the same scene name and returns early; the Ref is checked because the root
    // may already be gone.
    engine.scenes().addActiveSceneChangedListener(
        [&engine, scene, kept = Ref<GameObject>(&root)](const std::string&, const std::string& next) {
            if (next == scene) return;
            if (GameObject* g = kept.get()) engine.destroy(g);
        });
    return root;
}

uint32_t sceneryHash(uint32_t index, uint32_t salt) {
    uint32_t x = index * 0x9E3779B9u ^ (salt + 0x7F4A7C15u) * 0x85EBCA6Bu;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

// Dropping 8 bits leaves 24, which a float holds exactly, so the result stays below 1.
float sceneryHash01(uint32_t index, uint32_t salt) { return float(sceneryHash(index, salt) >> 8) / float(1u << 24); }

}  // namespace scenes
