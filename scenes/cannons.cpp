#include "scenes/cannons.hpp"

#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/rendering/mesh_renderer.hpp"
#include "runner/game_manager.hpp"
#include "scenes/cannon_looks.hpp"
#include "store/cannon.hpp"
#include "store/cannon_array.hpp"
#include "store/cannon_names.hpp"

namespace scenes {

using platform::Color;
using platform::GameObject;
using platform::Vec3;

// The price curve. Cannon 0 is free and owned from the start. Cannon n costs 100 + 2 (n - 1):
// 100 coins for cannon 1, 318 for cannon 110, rising by 2 per cannon so the strip runs in
// order of price. Measured with the runner bot (game runner --autoplay --shop): levels 1-5
// bank 3-25 coins each, levels 6-11 about 50-80, so cannon 1 comes after about six levels
// and from then on a new cannon every two or three, the longer later levels keeping pace
// with the slowly rising price.
std::int32_t cannonCost(int n) { return n <= 0 ? 0 : 100 + 2 * (n - 1); }

namespace {

// The cannon's place in a level: on the starting ground behind the player's lane, a little
// before the start, pointing along the run; half as big again, its wheels resting on the
// ground's top (y = -0.5).
constexpr Vec3 kPlacement{-2.5f, -0.275f, 1.3f};
constexpr float kScale = 1.5f;
constexpr Color kWood{0.45f, 0.28f, 0.14f, 1};
constexpr Color kIron{0.18f, 0.18f, 0.20f, 1};

GameObject& part(platform::Engine& engine, GameObject& parent, const char* name, platform::PrimitiveType shape,
                 Vec3 at, Vec3 scale, Vec3 euler, Color color) {
    GameObject& g = engine.createObject(name, &parent);
    g.transform().setLocalPosition(at);
    g.transform().setLocalScale(scale);
    g.transform().setLocalEulerAngles(euler);
    auto& r = g.addComponent<platform::MeshRenderer>();
    r.mesh = shape;
    r.material.setColor(color);
    return g;
}

void buildCannon(platform::Engine& engine, GameObject& root, int n) {
    const CannonLook look = cannonLook(n);
    using platform::PrimitiveType;
    const float length = 0.5f + 0.15f * look.barrelLength;  // cylinder half-height
    // The cylinder stands along y; turned by -65 degrees about z it points forward and up.
    part(engine, root, "Barrel", PrimitiveType::Cylinder, {0.2f, 0.45f, 0}, {0.34f, length, 0.34f}, {0, 0, -65},
         look.body);
    if (look.trim != CannonLook::Trim::Plain)
        part(engine, root, "Trim", PrimitiveType::Cylinder, {0.2f + 0.55f * length, 0.45f + 0.26f * length, 0},
             {0.38f, 0.06f, 0.38f}, {0, 0, -65}, look.trimColor);
    part(engine, root, "Carriage", PrimitiveType::Cube, {0, 0.15f, 0}, {0.8f, 0.25f, 0.5f}, {0, 0, 0}, kWood);
    const bool twin = look.wheel == CannonLook::Wheel::Twin;
    const float wheel = twin ? 0.35f : 0.5f;
    const Color hub = look.wheel == CannonLook::Wheel::Solid ? kIron : kWood;
    for (float side : {-0.3f, 0.3f}) {
        part(engine, root, "Wheel", PrimitiveType::Cylinder, {twin ? -0.25f : 0.0f, 0.1f, side},
             {wheel, 0.05f, wheel}, {90, 0, 0}, hub);
        if (twin)
            part(engine, root, "Wheel", PrimitiveType::Cylinder, {0.25f, 0.1f, side}, {wheel, 0.05f, wheel}, {90, 0, 0},
                 hub);
    }
}

}  // namespace

void addCannons(platform::Engine& engine, store::CannonArray& cannons) {
    cannons.cannonTemplates.clear();
    cannons.cannonImages.clear();
    for (int n = 0; n < runner::GameManager::kCannonCount; ++n) {
        GameObject& t = engine.createTemplate(store::cannonName(n));
        t.transform().setPosition(kPlacement);
        t.transform().setLocalScale(Vec3(kScale));
        t.addComponent<store::Cannon>().cost = cannonCost(n);
        buildCannon(engine, t, n);
        cannons.cannonTemplates.push_back(t.ref());
        cannons.cannonImages.push_back(cannonPicture(n));
    }
}

GameObject& addCannonRecords(platform::Engine& engine) {
    GameObject& g = engine.createObject("GameManager");
    g.addComponent<runner::GameManager>();
    addCannons(engine, g.addComponent<store::CannonArray>());
    return g;
}

}  // namespace scenes
