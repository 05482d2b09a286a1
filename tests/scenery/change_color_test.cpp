/*
 * Builds a model with a renderer on the root, another on a child and an image on the root, then
 * lets the component tint them in one engine step. The tests cover the choice from the list, a
 * material shared with other holders, and an empty list. Set-up values differ per target, so an
 * unwanted change shows up.
 */
#include "scenery/change_color.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/image.hpp"
#include "scenery_fixture.hpp"

namespace scenery {
namespace {

// The engine is in a base class and so exists before these members. They initialise in declaration
// order, so root has to stay above everything that is added to it.
struct ChangeColorTest : ::testing::Test, testing::SceneryFixture {
    platform::GameObject& root = engine.createObject("Model");
    platform::MeshRenderer& top = root.addComponent<platform::MeshRenderer>();
    platform::MeshRenderer& child = engine.createObject("Part", &root).addComponent<platform::MeshRenderer>();
    platform::Image& image = root.addComponent<platform::Image>();
    changeColor& tint = root.addComponent<changeColor>();
    void SetUp() override {
        top.material.setColor(platform::Color{0.1f, 0.1f, 0.1f, 1});
        child.material.setColor(platform::Color{0.2f, 0.2f, 0.2f, 1});
        image.color = platform::Color{0.3f, 0.3f, 0.3f, 1};
        tint.isImage = true;
    }
};

TEST_F(ChangeColorTest, EveryRendererAndTheImageGetAColourFromTheList) {
    // None of these equals a starting grey, so finding a colour in the list proves that it was
    // changed. Any entry is accepted for each target, so the test doesn't depend on which one is
    // picked.
    const std::vector<platform::Color> tints = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    tint.TintColors = tints;
    step();
    // One renderer on the root itself and one on its child; the image is not counted here.
    ASSERT_EQ(tint.rend.size(), 2u);
    auto inList = [&](platform::Color c) { return std::find(tints.begin(), tints.end(), c) != tints.end(); };
    EXPECT_TRUE(inList(top.material.color()));
    EXPECT_TRUE(inList(child.material.color()));
    EXPECT_TRUE(inList(image.color));
}

TEST_F(ChangeColorTest, ASharedMaterialIsCopiedNotRecoloured) {
    auto shared = std::make_shared<platform::Material>(platform::Color{0.5f, 0.5f, 0.5f, 1});
    child.sharedMaterial = shared;
    tint.TintColors = {{1, 0, 0, 1}};
    step();
    EXPECT_EQ(child.sharedMaterial, nullptr);
    EXPECT_EQ(child.drawnMaterial().color(), (platform::Color{1, 0, 0, 1}));
    EXPECT_EQ(shared->color(), (platform::Color{0.5f, 0.5f, 0.5f, 1}));  // other holders keep it
}

TEST_F(ChangeColorTest, AnEmptyListChangesNothing) {
    // TintColors is left as constructed. The renderers are still collected, and only the colouring
    // is skipped.
    step();
    EXPECT_EQ(tint.rend.size(), 2u);
    EXPECT_EQ(top.material.color(), (platform::Color{0.1f, 0.1f, 0.1f, 1}));
    EXPECT_EQ(child.material.color(), (platform::Color{0.2f, 0.2f, 0.2f, 1}));
    EXPECT_EQ(image.color, (platform::Color{0.3f, 0.3f, 0.3f, 1}));
}

}  // namespace
}  // namespace scenery
