// The backdrop's layers after the camera rig: each on the art-pixel grid, a layer that
// follows fully stays put on the screen, one that follows nothing stays with the course,
// and the rest slide by their share; a layer that is gone is skipped.
#include "scenes/backdrop_parallax.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

using namespace platform;
using scenes::BackdropParallax;

namespace {

constexpr float kPixel = 1.0f / 12;

bool onGrid(float x) {
    const float steps = x / kPixel;
    return std::fabs(steps - std::round(steps)) < 1e-3f;
}

struct Rig {
    Engine engine;
    GameObject& rig = engine.createObject("Rig");
    BackdropParallax& parallax = engine.createObject("Backdrop").addComponent<BackdropParallax>();

    Rig() {
        parallax.rig = rig;
        parallax.pixel = kPixel;
    }
    GameObject& layer(float follow, float y = 2, float z = 100) {
        GameObject& g = engine.createObject("Layer");
        g.transform().setPosition({0, y, z});
        EXPECT_TRUE(parallax.addLayer(g, follow));
        return g;
    }
    void moveTo(float x) {
        rig.transform().setPosition({x, 3, -20});
        engine.step(1.0f / 60);
    }
};

}  // namespace

TEST(BackdropParallax, LayersSlideByTheirShareOnThePixelGrid) {
    Rig r;
    const float follows[] = {1, 0.92f, 0.55f, 0.3f, 0};
    GameObject* layers[std::size(follows)];
    for (size_t i = 0; i < std::size(follows); ++i) layers[i] = &r.layer(follows[i]);
    const float camera = 123.4567f;
    const float snapped = camera - std::fmod(camera, kPixel);  // where the pixel camera stands
    r.moveTo(camera);
    for (size_t i = 0; i < std::size(follows); ++i) {
        const Vec3 at = layers[i]->transform().position();
        SCOPED_TRACE(follows[i]);
        EXPECT_TRUE(onGrid(at.x)) << at.x;
        EXPECT_NEAR(at.x, follows[i] * snapped, kPixel);
        EXPECT_EQ(at.y, 2);  // only x moves
        EXPECT_EQ(at.z, 100);
    }
    EXPECT_FLOAT_EQ(layers[0]->transform().position().x, snapped);  // the sky keeps its place on the screen
    EXPECT_EQ(layers[4]->transform().position().x, 0);

    // Going back, a layer's place depends on where the camera is, not the way it came.
    r.moveTo(-7.31f);
    for (size_t i = 0; i < std::size(follows); ++i)
        EXPECT_NEAR(layers[i]->transform().position().x, follows[i] * -7.25f, kPixel) << follows[i];
}

TEST(BackdropParallax, SkipsLayersThatAreGoneAndRefusesMoreThanItHolds) {
    Rig r;
    GameObject& kept = r.layer(0.5f);
    GameObject& gone = r.layer(0.5f);
    r.engine.destroy(&gone);
    r.moveTo(10);
    EXPECT_NEAR(kept.transform().position().x, 5, kPixel);

    LogCapture log;
    for (int i = r.parallax.layerCount; i < BackdropParallax::kMaxLayers; ++i)
        EXPECT_TRUE(r.parallax.addLayer(r.engine.createObject("More"), 0.1f));
    GameObject& extra = r.engine.createObject("Extra");
    EXPECT_FALSE(r.parallax.addLayer(extra, 0.1f));
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
    r.moveTo(20);
    EXPECT_EQ(extra.transform().position().x, 0);

    r.engine.destroy(&r.rig);  // no rig: everything stays
    r.engine.step(1.0f / 60);
    EXPECT_NEAR(kept.transform().position().x, 10, kPixel);
}
