// The scenery painter's boxes: a mesh and nothing else, placed and sized in world units under
// a scaled parent, and coloured so that the side facing the camera shows the asked colour
// under the scene's light, whichever way the light falls.
#include "scenes/hazards_scenery_pieces.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/rendering/light.hpp"
#include "platform/rendering/mesh_renderer.hpp"
#include "platform/rendering/render.hpp"

using namespace platform;

TEST(SceneryPainter, BoxesShowTheirColourUnderTheLightAndCarryNothingElse) {
    struct Case {
        Vec3 lightAngles;
        float intensity;
    };
    const Case cases[] = {{{50, 30, 0}, 1}, {{10, 0, 0}, 0.6f}, {{90, 0, 0}, 1}, {{-30, 180, 0}, 1}};
    for (const Case& c : cases) {
        Engine engine;
        GameObject& sun = engine.createObject("Light");
        sun.transform().setEulerAngles(c.lightAngles);
        sun.addComponent<Light>().intensity = c.intensity;
        const scenes::SceneryPainter paint(engine);
        GameObject& parent = engine.createObject("Parent");
        parent.transform().setPosition({10, 0, 0});
        parent.transform().setLocalScale({2, 4, 1});
        const Color shown{0.4f, 0.6f, 0.2f, 1};
        GameObject& box = paint.box("Piece", &parent, {1, 2, 0}, {0.5f, 1, 1}, shown);

        // What the renderer makes of the face toward -z: ambient plus the light along +z.
        const float light = engine.render().ambientLight.r + c.intensity * std::max(0.0f, sun.transform().forward().z);
        const Color base = box.getComponent<MeshRenderer>()->material.color();
        SCOPED_TRACE(c.lightAngles.x);
        EXPECT_NEAR(base.r * light, shown.r, 1e-4f);
        EXPECT_NEAR(base.g * light, shown.g, 1e-4f);
        EXPECT_NEAR(base.b * light, shown.b, 1e-4f);
        EXPECT_NEAR(box.transform().position().x, 11, 1e-4f);
        EXPECT_NEAR(box.transform().position().y, 2, 1e-4f);
        EXPECT_NEAR(box.transform().lossyScale().x, 0.5f, 1e-4f);
        EXPECT_NEAR(box.transform().lossyScale().y, 1, 1e-4f);
        EXPECT_EQ(box.components().size(), parent.components().size() + 1);  // its transform and the mesh
    }
}
