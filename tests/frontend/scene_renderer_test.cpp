#include "frontend/scene_renderer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/rendering/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/rendering/light.hpp"
#include "platform/core/log.hpp"
#include "platform/rendering/line_renderer.hpp"
#include "platform/rendering/material.hpp"
#include "platform/rendering/mesh_renderer.hpp"
#include "platform/rendering/render.hpp"
#include "platform/rendering/render_texture.hpp"
#include "platform/rendering/texture.hpp"
#include "frontend/texture_cache.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/ui_builder.hpp"
#include "tests/frontend/gl_test_context.hpp"

namespace frontend {
namespace {

using platform::Camera;
using platform::Color;
using platform::GameObject;
using platform::Vec3;
using testing::near;

const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kBlack{0, 0, 0, 1};
const Color kSky{0.2f, 0.4f, 0.8f, 1};

std::string show(Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// An offscreen GL context, an engine and a scene renderer drawing into the context's
// framebuffer. Scenes are lit by one white light shining along +z with no ambient light,
// so a face turned to a camera looking along +z shows exactly its surface colour.
class SceneRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        OPEN_GL_OR_SKIP(ctx, 320, 180);
        ASSERT_TRUE(renderer.init());
        engine.render().ambientLight = {0, 0, 0, 1};
    }

    Camera& addCamera(Vec3 at = {0, 0, -5}, Vec3 euler = {0, 0, 0}) {
        GameObject& g = engine.createObject("Camera");
        g.transform().setPosition(at);
        g.transform().setEulerAngles(euler);
        Camera& c = g.addComponent<Camera>();
        c.backgroundColor = kSky;
        return c;
    }
    platform::MeshRenderer& addShape(Vec3 at, Color color, platform::PrimitiveType type = platform::PrimitiveType::Cube,
                                     Vec3 scale = {1, 1, 1}) {
        GameObject& g = engine.createObject("Shape");
        g.transform().setPosition(at);
        g.transform().setLocalScale(scale);
        auto& r = g.addComponent<platform::MeshRenderer>();
        r.mesh = type;
        r.material.setColor(color);
        return r;
    }
    platform::Light& addLight(Vec3 euler = {0, 0, 0}) {
        GameObject& g = engine.createObject("Light");
        g.transform().setEulerAngles(euler);
        return g.addComponent<platform::Light>();
    }
    platform::LineRenderer& addLine(std::vector<Vec3> points, float width, Color start, Color end) {
        auto& l = engine.createObject("Line").addComponent<platform::LineRenderer>();
        l.positions = std::move(points);
        l.startWidth = l.endWidth = width;
        l.startColor = start;
        l.endColor = end;
        return l;
    }

    // Runs a frame (so new components wake up), draws it and reads the framebuffer back.
    void draw() {
        engine.step(1.0f / 60);
        renderer.render(engine, ctx.framebuffer(), ctx.width(), ctx.height());
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        pixels = ctx.read();
    }
    // Pixel at fractions of the output (0,0 bottom left).
    Color at(float fx, float fy) const {
        const int x = std::min(int(fx * float(ctx.width())), ctx.width() - 1);
        const int y = std::min(int(fy * float(ctx.height())), ctx.height() - 1);
        return ctx.pixel(pixels, x, y);
    }

    testing::GlTestContext ctx;  // first: outlives the GL objects below
    platform::Engine engine;
    TextureCache textures;
    SceneRenderer renderer{textures};
    std::vector<uint8_t> pixels;
};

TEST_F(SceneRendererTest, LitCubeInFrontOfTheCameraOverItsBackground) {
    addCamera();
    addShape({0, 0, 0}, kRed);
    addLight();
    draw();
    EXPECT_TRUE(near(at(0.5f, 0.5f), kRed)) << show(at(0.5f, 0.5f));
    for (auto [fx, fy] : {std::pair{0.0f, 0.0f}, {0.999f, 0.0f}, {0.0f, 0.999f}, {0.999f, 0.999f}})
        EXPECT_TRUE(near(at(fx, fy), kSky)) << fx << ", " << fy << ": " << show(at(fx, fy));
    EXPECT_EQ(renderer.drawCalls(), 1);
}

// Lambert shading: the facing side gets light by the cosine of the angle to it, plus the
// ambient light; light from behind leaves only the ambient part.
TEST_F(SceneRendererTest, DiffuseLightFollowsTheAngleToTheLightAndAddsAmbient) {
    struct Case {
        const char* name;
        Vec3 lightEuler;
        float intensity;
        float ambient;
        float expectedRed;
    };
    const Case cases[] = {
        {"head on", {0, 0, 0}, 1.0f, 0.0f, 1.0f},
        {"60 degrees off", {0, 60, 0}, 1.0f, 0.0f, 0.5f},
        {"half intensity", {0, 0, 0}, 0.5f, 0.0f, 0.5f},
        {"from behind, ambient only", {0, 180, 0}, 1.0f, 0.3f, 0.3f},
        {"ambient adds to diffuse", {0, 60, 0}, 1.0f, 0.25f, 0.75f},
    };
    addCamera();
    addShape({0, 0, 0}, kRed);
    platform::Light& light = addLight();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        light.transform().setEulerAngles(c.lightEuler);
        light.intensity = c.intensity;
        engine.render().ambientLight = {c.ambient, c.ambient, c.ambient, 1};
        draw();
        EXPECT_TRUE(near(at(0.5f, 0.5f), {c.expectedRed, 0, 0, 1}, 0.03f)) << show(at(0.5f, 0.5f));
    }
}

TEST_F(SceneRendererTest, PointLightLightsTheSideTurnedToIt) {
    addCamera();
    addShape({0, 0, 0}, kGreen);
    GameObject& bulb = engine.createObject("Bulb");
    bulb.transform().setPosition({0, 0, -2});
    auto& light = bulb.addComponent<platform::Light>();
    light.type = platform::Light::Type::Point;
    draw();
    const Color lit = at(0.5f, 0.5f);
    EXPECT_GT(lit.g, 0.5f) << show(lit);
    // Moved behind the cube, it no longer reaches the face the camera sees.
    bulb.transform().setPosition({0, 0, 2});
    draw();
    EXPECT_TRUE(near(at(0.5f, 0.5f), kBlack)) << show(at(0.5f, 0.5f));
}

// Front faces are drawn, back faces culled: a quad faces -z, so it shows to a camera on the
// -z side only; a mirroring scale must not turn it inside out.
TEST_F(SceneRendererTest, QuadsShowTheirFrontAndHideTheirBack) {
    engine.render().ambientLight = {1, 1, 1, 1};  // full colour from any side
    platform::MeshRenderer& quad = addShape({0, 0, 0}, kRed, platform::PrimitiveType::Quad);
    Camera& camera = addCamera({0, 0, -3});
    draw();
    EXPECT_TRUE(near(at(0.5f, 0.5f), kRed)) << "front: " << show(at(0.5f, 0.5f));

    quad.transform().setLocalScale({-1, 1, 1});
    draw();
    EXPECT_TRUE(near(at(0.5f, 0.5f), kRed)) << "mirrored: " << show(at(0.5f, 0.5f));

    quad.transform().setLocalScale({1, 1, 1});
    camera.transform().setPosition({0, 0, 3});
    camera.transform().setEulerAngles({0, 180, 0});
    draw();
    EXPECT_TRUE(near(at(0.5f, 0.5f), kSky)) << "back: " << show(at(0.5f, 0.5f));
}

// The surface colour is the base colour ("_Color" when "_BaseColor" is absent) times the
// main texture, with the image's top row at the top of the quad.
TEST_F(SceneRendererTest, SurfaceColourIsBaseColourTimesTexture) {
    auto stripes = std::make_shared<const platform::Texture>(platform::makeStripedTexture(
        "stripes", 8, 8, kGreen, kBlue, 4, platform::StripeDirection::Horizontal));
    auto white = std::make_shared<const platform::Texture>(platform::makeSolidTexture("white", 2, 2, Color::white()));
    struct Case {
        const char* name;
        void (*setUp)(platform::Material&, std::shared_ptr<const platform::Texture>,
                      std::shared_ptr<const platform::Texture>);
        Color top, bottom;
    };
    using Tex = std::shared_ptr<const platform::Texture>;
    const Case cases[] = {
        {"texture on white", [](platform::Material& m, Tex s, Tex) { m.setMainTexture(s); }, kGreen, kBlue},
        {"texture times colour",
         [](platform::Material& m, Tex s, Tex) {
             m.setColor({1, 0.5f, 1, 1});
             m.setMainTexture(s);
         },
         {0, 0.5f, 0, 1}, kBlue},
        {"colour alias", [](platform::Material& m, Tex, Tex w) {
             m.setColor("_Color", kRed);
             m.setMainTexture(w);
         }, kRed, kRed},
        {"base colour wins over the alias",
         [](platform::Material& m, Tex, Tex) {
             m.setColor("_Color", kRed);
             m.setColor(kBlue);
         },
         kBlue, kBlue},
        {"nothing set draws white", [](platform::Material&, Tex, Tex) {}, Color::white(), Color::white()},
    };
    Camera& camera = addCamera({0, 0, -3});
    camera.orthographic = true;
    camera.orthographicSize = 0.5f;  // the unit quad fills the view's height
    addLight();
    GameObject& g = engine.createObject("Quad");
    auto& quad = g.addComponent<platform::MeshRenderer>();
    quad.mesh = platform::PrimitiveType::Quad;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quad.material = platform::Material();
        c.setUp(quad.material, stripes, white);
        draw();
        EXPECT_TRUE(near(at(0.5f, 0.75f), c.top)) << "top " << show(at(0.5f, 0.75f));
        EXPECT_TRUE(near(at(0.5f, 0.25f), c.bottom)) << "bottom " << show(at(0.5f, 0.25f));
    }
}

// Textured and untextured surfaces draw with different programs: a frame that goes back and
// forth between them keeps each one's lights, and a light added later counts at once.
TEST_F(SceneRendererTest, TexturedAndPlainSurfacesMixedInOneFrameKeepTheirLight) {
    Camera& camera = addCamera({0, 0, -3});
    camera.orthographic = true;
    camera.orthographicSize = 0.5f;
    addLight();
    auto green = std::make_shared<const platform::Texture>(platform::makeSolidTexture("green", 2, 2, {0, 0.5f, 0, 1}));
    struct Quad {
        float x;
        Color color;
        bool textured;
    };
    const Quad quads[] = {{-0.6f, {0.5f, 0, 0, 1}, false}, {0, Color::white(), true}, {0.6f, {0, 0, 0.5f, 1}, false}};
    for (const Quad& q : quads) {
        auto& r = addShape({q.x, 0, 0}, q.color, platform::PrimitiveType::Quad, {0.5f, 0.5f, 1});
        if (q.textured) r.material.setMainTexture(green);
    }
    const float aspect = float(ctx.width()) / float(ctx.height());
    const Color once[] = {{0.5f, 0, 0, 1}, {0, 0.5f, 0, 1}, {0, 0, 0.5f, 1}};
    for (int lights = 1; lights <= 2; ++lights) {
        SCOPED_TRACE(std::to_string(lights) + " lights");
        if (lights == 2) addLight();
        draw();
        for (size_t i = 0; i < 3; ++i) {
            const Color want{once[i].r * float(lights), once[i].g * float(lights), once[i].b * float(lights), 1};
            const Color got = at(0.5f + quads[i].x / aspect, 0.5f);
            EXPECT_TRUE(near(got, want)) << "quad " << i << ": " << show(got);
        }
    }
}

// Exponential fog by view distance: f = exp(-density * distance) of the surface remains.
TEST_F(SceneRendererTest, FogTintsFarObjectsTowardTheFogColour) {
    addCamera({0, 0, 0});
    addShape({0, 0, 50}, kRed, platform::PrimitiveType::Cube, {10, 10, 10});  // front face at z = 45
    addShape({0, -0.5f, 3}, kRed, platform::PrimitiveType::Cube, {0.5f, 0.5f, 0.5f});  // near, low in view
    addLight();
    auto& render = engine.render();
    render.fogColor = kBlue;
    render.fogDensity = 0.03f;

    draw();
    EXPECT_TRUE(near(at(0.5f, 0.5f), kRed)) << "fog off: " << show(at(0.5f, 0.5f));

    render.fog = true;
    draw();
    const float f = std::exp(-0.03f * 45.0f);
    EXPECT_TRUE(near(at(0.5f, 0.5f), {f, 0, 1 - f, 1})) << "far: " << show(at(0.5f, 0.5f));
    // The near cube (under 3 units away) keeps nearly its own colour.
    const Color nearCube = ctx.pixel(pixels, ctx.width() / 2, ctx.height() / 2 - 28);
    EXPECT_GT(nearCube.r, 0.85f) << show(nearCube);
    EXPECT_LT(nearCube.b, 0.15f) << show(nearCube);
    // The background is not fogged.
    EXPECT_TRUE(near(at(0.02f, 0.98f), kSky)) << show(at(0.02f, 0.98f));
}

// Every pixel takes the fog of its own distance to within a colour step, however large the
// surface is against its distance: a wall close up (its corners several times farther than its
// middle, where a factor interpolated from the corners would be far too foggy), and small cubes
// far off (which may take the factor from their vertices). Each face is turned to the camera
// and shows red under the fog; the pixels are read along the face's middle row.
TEST_F(SceneRendererTest, FogFollowsEachPixelsDistanceOnLargeAndSmallSurfaces) {
    struct Case {
        const char* what;
        float faceZ;  // the face's distance ahead of the camera
        Vec3 scale;
        float density;
    };
    const Case cases[] = {
        {"a wall close up", 4.0f, {60, 60, 1}, 0.08f},
        {"a small cube far off", 30.0f, {1, 1, 1}, 0.03f},
        {"a small cube nearer", 8.0f, {0.5f, 0.5f, 0.5f}, 0.05f},
    };
    const float tanHalf = std::tan(glm::radians(30.0f)), aspect = float(ctx.width()) / float(ctx.height());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.unloadSceneObjectsNow();
        addCamera({0, 0, 0});
        addShape({0, 0, c.faceZ + c.scale.z / 2}, kRed, platform::PrimitiveType::Cube, c.scale);
        addLight();
        auto& render = engine.render();
        render.fog = true;
        render.fogColor = kBlue;
        render.fogDensity = c.density;
        draw();
        const int y = ctx.height() / 2;
        const float ny = (float(y) + 0.5f) / float(ctx.height()) * 2 - 1;
        // The face's half width on screen, in pixels (all of the screen for the wall).
        const float halfWidth = c.scale.x / 2 / (c.faceZ * tanHalf * aspect) * float(ctx.width()) / 2;
        const int span = std::min(int(halfWidth) - 2, ctx.width() / 2 - 1);
        for (int x = ctx.width() / 2 - span; x <= ctx.width() / 2 + span; x += std::max(1, span / 4)) {
            const float nx = (float(x) + 0.5f) / float(ctx.width()) * 2 - 1;
            const Vec3 point(nx * tanHalf * aspect * c.faceZ, ny * tanHalf * c.faceZ, c.faceZ);
            const float f = std::exp(-c.density * glm::length(point));
            const Color got = ctx.pixel(pixels, x, y);
            EXPECT_TRUE(near(got, {f, 0, 1 - f, 1}, 1.5f / 255)) << "x " << x << ": " << show(got) << ", f " << f;
        }
    }
}

// An orthographic camera on the left half: the cube keeps its proportions within that
// half (aspect of the viewport, not of the output) and nothing is drawn on the right half.
TEST_F(SceneRendererTest, OrthographicCameraDrawsOnlyInItsViewport) {
    Camera& camera = addCamera();
    camera.orthographic = true;
    camera.orthographicSize = 2;  // 4 units high
    camera.rect = {0, 0, 0.5f, 1};
    addShape({0, 0, 0}, kRed, platform::PrimitiveType::Cube, {2, 2, 2});
    addLight();
    draw();
    // Viewport 160 x 180: the cube spans half its height and 2 / (4 * 160 / 180) of its width.
    const int cx = 80, cy = 90;
    const int halfWidth = int(std::lround(80.0 * 2.0 / (4.0 * 160.0 / 180.0)));  // 45 px
    for (auto [x, y] : {std::pair{cx, cy}, {cx - halfWidth + 4, cy}, {cx + halfWidth - 4, cy}, {cx, cy + 41}, {cx, cy - 41}})
        EXPECT_TRUE(near(ctx.pixel(pixels, x, y), kRed)) << x << ", " << y;
    for (auto [x, y] : {std::pair{cx - halfWidth - 4, cy}, {cx + halfWidth + 4, cy}, {cx, cy + 49}, {cx, cy - 49}, {2, 2}})
        EXPECT_TRUE(near(ctx.pixel(pixels, x, y), kSky)) << x << ", " << y;
    for (int x : {165, 240, 319})
        for (int y : {0, 90, 179}) EXPECT_TRUE(near(ctx.pixel(pixels, x, y), kBlack)) << x << ", " << y;
}

// Cameras draw by depth; a depth-only camera keeps the colour beneath and draws over it.
TEST_F(SceneRendererTest, LaterCamerasDrawOverEarlierOnes) {
    Camera& back = addCamera();
    back.depth = 0;
    Camera& front = addCamera({0, 0, -5});
    front.depth = 1;
    front.clearFlags = Camera::Clear::DepthOnly;
    front.rect = {0.5f, 0, 0.5f, 1};
    addLight();
    addShape({0, 0, 0}, kRed);
    draw();
    EXPECT_TRUE(near(at(0.49f, 0.5f), kRed)) << show(at(0.49f, 0.5f));          // back camera's cube
    EXPECT_TRUE(near(at(0.75f, 0.5f), kRed)) << show(at(0.75f, 0.5f));          // front camera's cube
    EXPECT_TRUE(near(at(0.75f, 0.95f), kSky)) << show(at(0.75f, 0.95f));        // kept from the back camera
    EXPECT_EQ(renderer.drawCalls(), 2);

    // With a solid clear the front camera paints its own background over its half.
    front.clearFlags = Camera::Clear::SolidColor;
    front.backgroundColor = kGreen;
    draw();
    EXPECT_TRUE(near(at(0.75f, 0.95f), kGreen)) << show(at(0.75f, 0.95f));
    EXPECT_TRUE(near(at(0.25f, 0.95f), kSky)) << show(at(0.25f, 0.95f));
}

// A camera with a target texture draws into the texture, not the output; its pixels come
// back rows top to bottom before the hooks run, and a new size is followed.
TEST_F(SceneRendererTest, TargetTextureGetsThePixelsBeforeTheHooksRun) {
    Camera& camera = addCamera();
    auto texture = std::make_shared<platform::RenderTexture>(64, 32, platform::RenderTexture::FilterMode::Point);
    camera.targetTexture = texture;
    camera.backgroundColor = kBlue;
    camera.orthographic = true;
    camera.orthographicSize = 2;  // 4 units high
    addShape({0, 1, 0}, kRed);    // the upper half of the view, one unit high
    addLight();
    std::vector<uint64_t> framesSeen;
    std::vector<Color> topSeen;
    camera.postRenderHooks.push_back([&](Camera& c) {
        framesSeen.push_back(c.targetTexture->framesWritten);
        const auto& p = c.targetTexture->pixels;
        const size_t i = (size_t(8) * size_t(c.targetTexture->width()) + size_t(c.targetTexture->width() / 2)) * 4;
        topSeen.push_back({p[i] / 255.0f, p[i + 1] / 255.0f, p[i + 2] / 255.0f, 1});
    });

    auto pixelOf = [&](int x, int y) {  // (x, y) with row 0 at the top
        const size_t i = (size_t(y) * size_t(texture->width()) + size_t(x)) * 4;
        return Color{texture->pixels[i] / 255.0f, texture->pixels[i + 1] / 255.0f, texture->pixels[i + 2] / 255.0f, 1};
    };
    draw();
    ASSERT_EQ(texture->pixels.size(), size_t(64 * 32 * 4));
    EXPECT_EQ(texture->framesWritten, 1u);
    ASSERT_EQ(framesSeen.size(), 1u);
    EXPECT_EQ(framesSeen[0], 1u);
    EXPECT_TRUE(near(topSeen[0], kRed)) << show(topSeen[0]);
    // Rows 4..12 from the top hold the cube (y from 0.5 to 1.5 of 2 units up), the bottom is clear.
    EXPECT_TRUE(near(pixelOf(32, 8), kRed)) << show(pixelOf(32, 8));
    EXPECT_TRUE(near(pixelOf(32, 24), kBlue)) << show(pixelOf(32, 24));
    EXPECT_TRUE(near(pixelOf(0, 0), kBlue));
    // No camera draws to the output, which is left black.
    EXPECT_TRUE(near(at(0.5f, 0.5f), kBlack)) << show(at(0.5f, 0.5f));

    texture->resize(32, 16);
    texture->pixels.clear();  // even a pixel buffer emptied by hand is refilled
    draw();
    ASSERT_EQ(texture->pixels.size(), size_t(32 * 16 * 4));
    EXPECT_EQ(texture->framesWritten, 2u);
    EXPECT_TRUE(near(pixelOf(16, 4), kRed)) << show(pixelOf(16, 4));
    EXPECT_TRUE(near(pixelOf(16, 12), kBlue)) << show(pixelOf(16, 12));
    EXPECT_EQ(framesSeen.size(), 2u);
}

TEST_F(SceneRendererTest, HooksOfScreenCamerasRunAfterTheirDrawing) {
    Camera& camera = addCamera();
    addShape({0, 0, 0}, kRed);
    addLight();
    Color seen{};
    camera.postRenderHooks.push_back([&](Camera&) {
        std::vector<uint8_t> now = ctx.read();
        seen = ctx.pixel(now, ctx.width() / 2, ctx.height() / 2);
    });
    draw();
    EXPECT_TRUE(near(seen, kRed)) << show(seen);
}

// Lines are ribbons of their width in world units, coloured from start to end, in world
// space or in their object's space.
TEST_F(SceneRendererTest, LinesDrawTheirWidthAndBlendTheirColour) {
    Camera& camera = addCamera();
    camera.orthographic = true;
    camera.orthographicSize = 2;  // 4 units over 180 px: 45 px per unit
    platform::LineRenderer& line = addLine({{-3, 0, 0}, {3, 0, 0}}, 0.5f, kRed, kBlue);
    draw();
    EXPECT_EQ(renderer.drawCalls(), 1);
    const Color left = at(0.5f - 0.25f, 0.5f), middle = at(0.5f, 0.5f), right = at(0.5f + 0.25f, 0.5f);
    EXPECT_GT(left.r, 0.6f) << show(left);
    EXPECT_LT(left.b, 0.4f) << show(left);
    EXPECT_TRUE(near(middle, {0.5f, 0, 0.5f, 1})) << show(middle);
    EXPECT_GT(right.b, 0.6f) << show(right);
    EXPECT_LT(right.r, 0.4f) << show(right);
    // Half a unit wide: about 11 px above and below the centre line are covered, 16 px not.
    EXPECT_FALSE(near(ctx.pixel(pixels, 160, 90 + 8), kSky));
    EXPECT_FALSE(near(ctx.pixel(pixels, 160, 90 - 8), kSky));
    EXPECT_TRUE(near(ctx.pixel(pixels, 160, 90 + 16), kSky));
    EXPECT_TRUE(near(ctx.pixel(pixels, 160, 90 - 16), kSky));

    // In local space the object's placement moves it: one unit up is 45 px up.
    line.useWorldSpace = false;
    line.startColor = line.endColor = kGreen;
    line.transform().setPosition({0, 1, 0});
    draw();
    EXPECT_TRUE(near(ctx.pixel(pixels, 160, 90 + 45), kGreen)) << show(ctx.pixel(pixels, 160, 135));
    EXPECT_TRUE(near(ctx.pixel(pixels, 160, 90), kSky));
}

TEST_F(SceneRendererTest, PerspectiveLinesFaceTheCamera) {
    addCamera({0, 0, -5});
    // An L seen from the front, and a line at eye height running away from the camera: a
    // ribbon lying flat would be seen edge-on and vanish.
    addLine({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}}, 0.2f, kGreen, kGreen);
    addLine({{-1, 0, -1}, {-1, 0, 5}}, 0.2f, kRed, kRed);
    draw();
    const Color bottom = ctx.pixel(pixels, 160, 90 - 31);  // fov 60: 1 unit at 5 is ~31 px
    EXPECT_TRUE(near(bottom, kGreen)) << show(bottom);
    const Color side = ctx.pixel(pixels, 160 + 31, 90);
    EXPECT_TRUE(near(side, kGreen)) << show(side);
    const Color receding = ctx.pixel(pixels, 160 - 25, 90);
    EXPECT_TRUE(near(receding, kRed)) << show(receding);
}

// Components that are disabled or on inactive objects are not drawn and do not light.
TEST_F(SceneRendererTest, OnlyUsableComponentsTakePart) {
    addCamera();
    platform::MeshRenderer& cube = addShape({0, 0, 0}, kRed);
    platform::Light& light = addLight();
    platform::LineRenderer& line = addLine({{-3, 1, 0}, {3, 1, 0}}, 0.2f, kGreen, kGreen);
    cube.setEnabled(false);
    line.gameObject().setActive(false);
    draw();
    EXPECT_TRUE(near(at(0.5f, 0.5f), kSky));
    EXPECT_EQ(renderer.drawCalls(), 0);

    cube.setEnabled(true);
    light.setEnabled(false);
    draw();
    EXPECT_TRUE(near(at(0.5f, 0.5f), kBlack)) << "unlit: " << show(at(0.5f, 0.5f));
    EXPECT_EQ(renderer.drawCalls(), 1);
}

// Objects wholly outside a camera's view are not drawn; one reaching into it from outside,
// by its position or its scale, is, up to the frame's edge. The output is 16:9; the
// orthographic view is 2 * 16 / 9 = 3.6 units to either side, the perspective one 5.1 at
// the cubes' distance.
TEST_F(SceneRendererTest, OnlyObjectsReachingIntoTheViewAreDrawn) {
    Camera& camera = addCamera();
    camera.orthographicSize = 2;
    addLight({0, -45, 0});
    struct Case {
        bool orthographic;
        Vec3 at, scale;
        bool drawn;
    };
    const Case cases[] = {
        {true, {5, 0, 0}, {1, 1, 1}, false},
        {true, {3.8f, 0, 0}, {1, 1, 1}, true},  {true, {6, 0, 0}, {6, 1, 1}, true},
        {true, {0, 0, -10}, {1, 1, 1}, false},  {true, {0, 4, 0}, {1, 1, 1}, false},
        {false, {8, 0, 0}, {1, 1, 1}, false},   {false, {5.4f, 0, 0}, {1, 1, 1}, true},
        {false, {0, 0, -8}, {1, 1, 1}, false},  {false, {0, 0, 2000}, {1, 1, 1}, false},
        {false, {9, 0, 0}, {9, 1, 1}, true},
    };
    for (const Case& c : cases) {
        camera.orthographic = c.orthographic;
        platform::MeshRenderer& cube = addShape(c.at, kRed, platform::PrimitiveType::Cube, c.scale);
        draw();
        const std::string where = std::string(c.orthographic ? "orthographic" : "perspective") + " at " +
                                  std::to_string(c.at.x) + ", " + std::to_string(c.at.y) + ", " +
                                  std::to_string(c.at.z);
        EXPECT_EQ(renderer.drawCalls(), c.drawn ? 1 : 0) << where;
        if (c.drawn) {
            EXPECT_FALSE(near(at(1.0f, 0.5f), kSky)) << where << ": the cube reaches the right edge";
        }
        cube.setEnabled(false);
    }
}

TEST_F(SceneRendererTest, NoCameraClearsTheOutputToBlack) {
    addShape({0, 0, 0}, kRed);
    glBindFramebuffer(GL_FRAMEBUFFER, ctx.framebuffer());
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    draw();
    EXPECT_TRUE(near(at(0.5f, 0.5f), kBlack));
    EXPECT_TRUE(near(at(0.0f, 0.0f), kBlack));
    EXPECT_EQ(renderer.drawCalls(), 0);
}

// Broken data draws nothing (or something sane) and never stops the frame.
TEST_F(SceneRendererTest, BrokenSceneDataIsSkipped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Camera& camera = addCamera();
    camera.rect = {0.25f, 0.25f, 2.0f, nan};  // cut to the output; a NaN edge reads as 0
    addShape({0, 0, 0}, kRed, platform::PrimitiveType::Cube, {0, 1, 1});  // flat
    addShape({nan, 0, 0}, kRed);
    addLine({{0, 0, 0}}, 0.2f, kGreen, kGreen);                // one point
    addLine({{0, 0, 0}, {nan, 0, 0}}, 0.2f, kGreen, kGreen);   // not a number
    addLine({{0, 0, 0}, {0, 0, 0}}, -1.0f, kGreen, kGreen);    // zero length, negative width
    addLight().intensity = nan;
    auto broken = std::make_shared<platform::Texture>();
    broken->width = 4;
    broken->height = 4;  // but no pixel bytes
    addShape({0, 0, 2}, kGreen).material.setMainTexture(broken);
    platform::LogCapture log;
    draw();
    EXPECT_TRUE(near(at(0.1f, 0.1f), kBlack));

    camera.rect = {0, 0, 1, 1};
    engine.render().ambientLight = {1, 1, 1, 1};
    draw();
    // The cube with the broken texture is drawn untextured; the bad image is reported.
    EXPECT_TRUE(near(at(0.5f, 0.5f), kGreen)) << show(at(0.5f, 0.5f));
    EXPECT_GE(log.count(platform::LogLevel::Error), 1u);
    EXPECT_TRUE(near(at(0.02f, 0.02f), kSky));
}

}  // namespace
}  // namespace frontend

namespace frontend {
namespace {

// A sphere under a UI element is drawn on the UI pass, centred on the element and sized by
// the canvas's units, and left out of the 3D pass.
TEST_F(SceneRendererTest, MeshesUnderUiElementsAreDrawnOnTheUiAtTheirElement) {
    addCamera();
    addLight();
    GameObject& canvas = platform::createCanvas(engine, "Canvas");
    canvas.getComponent<platform::Canvas>()->referenceResolution = platform::Vec2(0.0f);
    canvas.getComponent<platform::Canvas>()->meshUnitPixels = 9;
    engine.screen().width = 320;
    engine.screen().height = 180;
    GameObject& holder = platform::createUiObject(engine, "Holder", canvas, {-60, 0}, {100, 100});
    platform::MeshRenderer& sphere = addShape({0, 0, 0}, kRed, platform::PrimitiveType::Sphere, {10, 10, 10});
    sphere.gameObject().transform().setParent(&holder, true);
    sphere.gameObject().transform().setLocalPosition({0, 0, 0});

    draw();
    EXPECT_TRUE(near(ctx.pixel(pixels, 100, 90), kSky)) << "the 3D pass leaves it out: " << show(ctx.pixel(pixels, 100, 90));

    renderer.renderUiMeshes(engine, ctx.framebuffer(), ctx.width(), ctx.height());
    pixels = ctx.read();
    // Centre (160 - 60, 90); 90 pixels across.
    EXPECT_TRUE(near(ctx.pixel(pixels, 100, 90), kRed, 0.1f)) << show(ctx.pixel(pixels, 100, 90));
    EXPECT_TRUE(near(ctx.pixel(pixels, 100 + 38, 90), kRed, 0.5f) && ctx.pixel(pixels, 100 + 38, 90).r > 0.2f) << show(ctx.pixel(pixels, 138, 90));
    EXPECT_TRUE(near(ctx.pixel(pixels, 100 + 50, 90), kSky)) << "outside its 45-pixel radius";
    EXPECT_TRUE(near(ctx.pixel(pixels, 200, 90), kSky));
}

}  // namespace
}  // namespace frontend

namespace frontend {
namespace {

// The low-resolution look: the camera's image is copied down to an eighth with point
// sampling and back up into the camera's viewport, so the picture is made of 8-pixel blocks.
TEST_F(SceneRendererTest, ImageHookCopiesThroughATemporaryIntoTheViewport) {
    Camera& camera = addCamera();
    camera.rect = {0.5f, 0, 0.5f, 1};  // the right half: 160 x 180
    addLight();
    addShape({0.13f, 0.07f, 0}, kRed, platform::PrimitiveType::Sphere, {2.3f, 2.3f, 2.3f});
    int calls = 0;
    camera.onRenderImage = [&](platform::RenderImageOps& ops, platform::RenderImage& source,
                               platform::RenderImage& destination) {
        ++calls;
        EXPECT_EQ(source.width(), 160);
        EXPECT_EQ(source.height(), 180);
        EXPECT_EQ(destination.width(), 160);
        platform::RenderImage& small = ops.getTemporary(source.width() / 8, source.height() / 8, -1);
        small.setFilterMode(platform::RenderTexture::FilterMode::Point);
        source.setFilterMode(platform::RenderTexture::FilterMode::Point);
        ops.blit(source, small);
        ops.blit(small, destination);
        ops.releaseTemporary(small);
    };
    draw();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(near(ctx.pixel(pixels, 240, 90), kRed, 0.2f)) << show(ctx.pixel(pixels, 240, 90));
    EXPECT_TRUE(near(ctx.pixel(pixels, 164, 4), kSky)) << show(ctx.pixel(pixels, 164, 4));
    EXPECT_TRUE(near(ctx.pixel(pixels, 80, 90), kBlack)) << "the left half is no camera's";
    // Along a row through the ball, colours change only on the 8-pixel grid of the half.
    int changes = 0;
    for (int x = 161; x < 320; ++x) {
        const Color a = ctx.pixel(pixels, x - 1, 90), b = ctx.pixel(pixels, x, 90);
        if (near(a, b, 0.01f)) continue;
        ++changes;
        EXPECT_EQ((x - 160) % 8, 0) << "a colour edge at x = " << x;
    }
    EXPECT_GE(changes, 2);
}

TEST_F(SceneRendererTest, ImageHookThatWritesNothingLeavesItsViewportAsItWas) {
    Camera& camera = addCamera();
    addShape({0, 0, 0}, kRed);
    camera.onRenderImage = [](platform::RenderImageOps& ops, platform::RenderImage& source, platform::RenderImage&) {
        platform::LogCapture log;
        ops.getTemporary(0, 99999, 24);  // a bad size is clamped (error line) and kept: taken back after
        ops.blit(source, source);         // onto itself: nothing
        EXPECT_EQ(log.count(platform::LogLevel::Error), 2u);
        EXPECT_EQ(log.count(platform::LogLevel::Warning), 1u);
    };
    platform::LogCapture log;
    draw();
    EXPECT_TRUE(near(at(0.5f, 0.5f), kBlack)) << show(at(0.5f, 0.5f));
    EXPECT_EQ(log.count(platform::LogLevel::Warning), 1u) << "the kept temporary";
}

}  // namespace
}  // namespace frontend
