// The pixel camera's sizes and viewport per screen, its copies, and snapping to the pixel grid.
#include "hazards/pixel_camera.hpp"

#include <gtest/gtest.h>

#include "hazards/snap_to_pixel.hpp"
#include "platform/core/log.hpp"
#include "platform/rendering/camera.hpp"
#include "platform/rendering/fakes/recording_render_image_ops.hpp"
#include "platform/ui/screen.hpp"

using namespace platform;
using namespace hazards;

namespace {

// A pixel camera on a child of a root object. The root is there for the snapping test, which moves
// it and reads where the camera ends up.
struct Rig {
    Engine engine;
    GameObject& root = engine.createObject("Rig");
    GameObject& camObject = engine.createObject("PixelCam", &root);
    Camera& camera = camObject.addComponent<Camera>();
    PixelCamera& pixel = camObject.addComponent<PixelCamera>();
    Rig() { camera.orthographic = true; }
    // Sets the size and runs one frame, in which the camera works out its sizes again. Settings
    // such as referenceHeight must be changed before this call to count.
    void screen(int w, int h) {
        engine.screen().width = w;
        engine.screen().height = h;
        engine.step(0.02f);
    }
};

}  // namespace

TEST(PixelCamera, SizesAndViewportForEachScreen) {
    struct Case {
        int w, h;
        int renderW, renderH, actualW, actualH;
        float vx, vy, vw, vh;
    };
    // The scale is the whole number of times 180 fits the height. For 1000 x 700 that is 3: the
    // width gives 1000 / 3 = 333 art pixels and the image is 999 x 540. The rest is shared between
    // both sides, so x is 0.5 / 1000 = 0.0005 and y is 80 / 700 = 0.1142857.
    const Case cases[] = {
        {1920, 1080, 320, 180, 1920, 1080, 0, 0, 1, 1},
        {2340, 1080, 390, 180, 2340, 1080, 0, 0, 1, 1},
        {1280, 800, 320, 180, 1280, 720, 0, 0.05f, 1, 0.9f},
        {1000, 700, 333, 180, 999, 540, 0.0005f, 0.1142857f, 0.999f, 0.7714286f},
        // Lower than the reference: scale 1, the image centred and cut top and bottom.
        {320, 120, 320, 180, 320, 180, 0, -0.25f, 1, 1.5f},
    };
    for (const Case& c : cases) {
        Rig r;
        r.screen(c.w, c.h);
        const auto& p = r.pixel;
        EXPECT_EQ(p.renderWidth, c.renderW) << c.w << "x" << c.h;
        EXPECT_EQ(p.renderHeight, c.renderH) << c.w << "x" << c.h;
        EXPECT_EQ(p.actualWidth, c.actualW) << c.w << "x" << c.h;
        EXPECT_EQ(p.actualHeight, c.actualH) << c.w << "x" << c.h;
        EXPECT_NEAR(r.camera.rect.x, c.vx, 1e-5) << c.w << "x" << c.h;
        EXPECT_NEAR(r.camera.rect.y, c.vy, 1e-5) << c.w << "x" << c.h;
        EXPECT_NEAR(r.camera.rect.width, c.vw, 1e-5) << c.w << "x" << c.h;
        EXPECT_NEAR(r.camera.rect.height, c.vh, 1e-5) << c.w << "x" << c.h;
        // Half of 180 art pixels at 32 to the unit is 90 / 32 = 2.8125. The screen's size has no
        // part in it, so the same height of the world is seen on each of them.
        EXPECT_FLOAT_EQ(r.camera.orthographicSize, 2.8125f);
    }
}

TEST(PixelCamera, SettingsBelowOneAreTakenAsOneWithOneWarning) {
    Rig r;
    r.pixel.referenceHeight = 0;
    r.pixel.pixelsPerUnit = -3;
    // Started before the first frame that sees the bad settings. Two frames follow, so a warning
    // repeated in each would make four and not two.
    LogCapture log;
    r.screen(640, 360);
    r.engine.step(0.02f);
    EXPECT_EQ(log.count(LogLevel::Warning), 2u) << "once per bad value, not every frame";
    EXPECT_TRUE(log.contains(LogLevel::Warning, "PixelCamera: referenceHeight 0 is below 1; using 1"));
    // With a height of 1 the scale on a 360 line screen is 360, and 640 / 360 leaves a width of 1.
    EXPECT_EQ(r.pixel.renderHeight, 1);
    EXPECT_EQ(r.pixel.renderWidth, 1);
    EXPECT_EQ(r.pixel.actualHeight, 360);
    EXPECT_FLOAT_EQ(r.camera.orthographicSize, 0);
}

TEST(PixelCamera, DownscalesIntoAPointFilteredTargetThenUpscalesIntoTheOutput) {
    Rig r;
    r.screen(1920, 1080);
    RecordingRenderImageOps ops;
    RecordingRenderImage source("source", 1920, 1080), destination("destination", 1920, 1080);
    ASSERT_TRUE(r.camera.onRenderImage);
    r.camera.onRenderImage(ops, source, destination);
    ASSERT_EQ(ops.temporaries.size(), 1u);
    // The temporary has the art's size, 1920 / 6 by 1080 / 6, so the first copy is what reduces
    // the picture to art pixels.
    EXPECT_EQ(ops.temporaries[0]->width(), 320);
    EXPECT_EQ(ops.temporaries[0]->height(), 180);
    EXPECT_EQ(ops.depthBitsAsked, std::vector<int>{-1});
    ASSERT_EQ(ops.copies.size(), 2u);
    EXPECT_EQ(ops.copies[0].from, "source");
    EXPECT_EQ(ops.copies[0].to, "temporary 1");
    EXPECT_EQ(ops.copies[1].to, "destination");
    // Point filtering in both directions: smoothing in either copy would blur the edges of the
    // pixels.
    for (const auto& c : ops.copies) EXPECT_EQ(c.filter, RenderTexture::FilterMode::Point);
    EXPECT_EQ(ops.released, std::vector<std::string>{"temporary 1"});
}

TEST(SnapToPixel, CutsTowardZeroOnXAndYAndKeepsZ) {
    // One art pixel at 32 to the unit. 1.05 is 33.6 of them and is cut to 33, which is 1.03125;
    // -1.05 is cut to -33, not -34 as rounding down would give.
    const float d = 1.0f / 32;
    struct Case {
        Vec3 in, out;
    };
    const Case cases[] = {
        {{1.05f, 0, 0}, {1.03125f, 0, 0}},
        {{-1.05f, 0, 0}, {-1.03125f, 0, 0}},
        {{0.5f, -2.01f, -10.3f}, {0.5f, -2, -10.3f}},
    };
    for (const Case& c : cases) {
        const Vec3 s = SnapToPixel::snap(c.in, d);
        EXPECT_NEAR(s.x, c.out.x, 1e-5) << c.in.x;
        EXPECT_NEAR(s.y, c.out.y, 1e-5) << c.in.y;
        EXPECT_FLOAT_EQ(s.z, c.out.z);
    }
    // Now through the component: the root is snapped and the camera below it, which has no offset
    // of its own, must follow. z passes through unchanged.
    Rig r;
    auto& snap = r.root.addComponent<SnapToPixel>();
    r.root.transform().setPosition({1.05f, -1.05f, -10});
    r.engine.step(0.02f);
    EXPECT_FLOAT_EQ(snap.d, d);
    EXPECT_NEAR(r.camObject.transform().position().x, 1.03125f, 1e-5);
    EXPECT_NEAR(r.camObject.transform().position().y, -1.03125f, 1e-5);
    EXPECT_FLOAT_EQ(r.camObject.transform().position().z, -10);
}
