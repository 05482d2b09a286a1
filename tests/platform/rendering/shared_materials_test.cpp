// Shared materials: one object for many renderers, kept across engines.
#include "platform/rendering/shared_materials.hpp"

#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/rendering/mesh_renderer.hpp"

using namespace platform;

TEST(SharedMaterialsTest, OneMaterialManyRenderersAndItOutlivesTheEngine) {
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    {
        Engine engine;
        auto& a = engine.createObject("A").addComponent<MeshRenderer>();
        a.sharedMaterial = sharedMaterial("TestShared", red);
        // Instantiating copies the pointer to the shared material, not the material, so the
        // recolouring below through the first renderer shows in the second.
        GameObject& copy = engine.instantiate(a.gameObject());
        MeshRenderer& b = *copy.getComponent<MeshRenderer>();
        EXPECT_EQ(b.drawnMaterial().color(), red);
        a.sharedMaterial->setColor(blue);
        EXPECT_EQ(b.drawnMaterial().color(), blue) << "the copy draws the same material";
        EXPECT_EQ(a.material.color(), Color::white()) << "the own material is untouched";
    }
    // The first engine is gone by now, so whatever is found here was kept outside it.
    Engine next;
    EXPECT_TRUE(hasSharedMaterial("TestShared"));
    // The colour argument counts only when the name is new; here the material exists and stays
    // blue.
    EXPECT_EQ(sharedMaterial("TestShared", red)->color(), blue) << "the first colour is not set again";
    EXPECT_FALSE(hasSharedMaterial("NeverMade"));
}
