/*
 * Checks materials, generated textures, cameras, primitives, screenshot requests and line
 * renderers through the values they hold, without drawing a frame to compare. The material,
 * texture and line tests work on plain objects, while the scene tests share a fixture that gives
 * each one its own engine and data folder. Misuse is checked by its result and also by the number
 * of errors logged while a LogCapture is alive.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/rendering/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/rendering/line_renderer.hpp"
#include "platform/core/log.hpp"
#include "platform/rendering/material.hpp"
#include "platform/rendering/mesh_renderer.hpp"
#include "platform/physics/physics.hpp"
#include "platform/rendering/primitives.hpp"
#include "platform/rendering/render.hpp"
#include "platform/rendering/screen_capture.hpp"
#include "platform/rendering/texture.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

TEST(MaterialTest, MainColourAndTextureAreNamedProperties) {
    Material m;
    EXPECT_EQ(m.color(), Color::white());  // nothing set: white
    EXPECT_FALSE(m.hasColor("_BaseColor"));
    // A colour that was never set reads as white under any name tried here, so a caller who must
    // tell "white" from "unset" has to ask hasColor.
    EXPECT_EQ(m.getColor("_EmissionColor"), Color::white());

    m.setColor(kRed);
    EXPECT_TRUE(m.hasColor("_BaseColor"));
    EXPECT_EQ(m.getColor("_BaseColor"), kRed);
    m.setColor("_BaseColor", kBlue);  // same property, replaced in place
    EXPECT_EQ(m.color(), kBlue);
    // One entry after two writes shows that the unnamed setter and "_BaseColor" reach the same
    // slot. A second slot would let the two ways of reading the colour disagree.
    EXPECT_EQ(m.colors().size(), 1u);

    auto main = std::make_shared<const Texture>(makeSolidTexture("main", 2, 2, kRed));
    auto detail = std::make_shared<const Texture>(makeSolidTexture("detail", 2, 2, kBlue));
    m.setMainTexture(main);
    m.setTexture("_DetailTex", detail);
    EXPECT_EQ(m.getTexture("_MainTex"), main);
    EXPECT_EQ(m.mainTexture(), main);
    EXPECT_EQ(m.getTexture("_DetailTex"), detail);
    // An unset texture reads as null, unlike an unset colour, which reads as white.
    EXPECT_EQ(m.getTexture("_BumpMap"), nullptr);
    EXPECT_FALSE(m.hasTexture("_BumpMap"));

    // A copy is independent; textures are shared, not duplicated.
    Material copy = m;
    // Colours are held by value, so recolouring the copy leaves the source blue, while both still
    // point to the same main texture object.
    copy.setColor(kRed);
    EXPECT_EQ(m.color(), kBlue);
    EXPECT_EQ(copy.mainTexture(), main);
}

TEST(TextureTest, PatternsAreDeterministicAndBadSizesFallBack) {
    // With cells of 2 pixels, the colour follows the parity of x/2 + y/2 in whole numbers. Pixel
    // (2,0) is in cell (1,0), an odd sum, so it is blue; (3,3) is in cell (1,1), an even sum, so
    // it is red again.
    const Texture checker = makeCheckerTexture("checker", 4, 4, kRed, kBlue, 2);
    ASSERT_EQ(checker.rgba.size(), 4u * 4u * 4u);
    EXPECT_EQ(texturePixel(checker, 0, 0), kRed);
    EXPECT_EQ(texturePixel(checker, 1, 1), kRed);
    EXPECT_EQ(texturePixel(checker, 2, 0), kBlue);
    EXPECT_EQ(texturePixel(checker, 0, 2), kBlue);
    EXPECT_EQ(texturePixel(checker, 3, 3), kRed);
    EXPECT_EQ(texturePixel(checker, 4, 0), Color::clear());  // outside

    // Without a direction the bands change along x: columns 0 to 2 are the first stripe and column
    // 3 starts the second. The two pixels are taken from different rows to show that y plays no
    // part.
    const Texture vertical = makeStripedTexture("v", 6, 2, kRed, kBlue, 3);
    EXPECT_EQ(texturePixel(vertical, 2, 1), kRed);
    EXPECT_EQ(texturePixel(vertical, 3, 0), kBlue);
    // Here the bands change along y, so the same column gives red in row 0 and blue in row 1.
    const Texture horizontal = makeStripedTexture("h", 2, 4, kRed, kBlue, 1, StripeDirection::Horizontal);
    EXPECT_EQ(texturePixel(horizontal, 1, 0), kRed);
    EXPECT_EQ(texturePixel(horizontal, 1, 1), kBlue);

    // Each 4 by 4 cell has a dot of radius 1 about its middle. Measured from pixel centres, (1,1)
    // is at (1.5,1.5), about 0.71 from (2,2), so it is inside; (0,0) is about 2.12 away and keeps
    // the background. Pixel (5,6) repeats the inside case in the cell whose middle is (6,6).
    const Texture dots = makeDottedTexture("dots", 8, 8, kBlue, kRed, 4, 1.0f);
    EXPECT_EQ(texturePixel(dots, 1, 1), kRed);  // next to the centre of the first cell
    EXPECT_EQ(texturePixel(dots, 0, 0), kBlue);
    EXPECT_EQ(texturePixel(dots, 5, 6), kRed);
    // Comparing the whole byte buffer catches a difference in any pixel, not just in the three
    // sampled above.
    EXPECT_EQ(dots.rgba, makeDottedTexture("dots", 8, 8, kBlue, kRed, 4, 1.0f).rgba);

    LogCapture logs;
    // Width, height and cell size are all out of range, which gives three errors. The result is
    // still a usable 1 by 1 texture of 4 bytes, so callers need no null check.
    const Texture bad = makeCheckerTexture("bad", 0, -3, kRed, kBlue, 0);
    EXPECT_EQ(bad.width, 1);
    EXPECT_EQ(bad.height, 1);
    EXPECT_EQ(bad.rgba.size(), 4u);
    EXPECT_EQ(logs.count(LogLevel::Error), 3u);
}

// Gives each scene test an engine whose data folder is its own, and removes that folder
// afterwards. The process id keeps test processes running side by side apart, and the counter
// separates fixtures within one process.
class RenderSceneTest : public testing::Test {
protected:
    static fs::path freshFolder() {
        static std::atomic<int> counter{0};
        return fs::temp_directory_path() /
               ("cubehop-render-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    }
    ~RenderSceneTest() override {
        // The error_code form reports failure without throwing a filesystem error, which matters
        // because an exception leaving a destructor would end the process.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Must stay declared before engine_: members are initialised in declaration order, and the
    // engine's configuration is built from this path.
    fs::path dir_ = freshFolder();
    Engine engine_{EngineConfig{dir_}};
};

TEST_F(RenderSceneTest, MainCameraPrefersTheTaggedUsableCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject& first = engine_.createObject("Overlay");
    auto& overlay = first.addComponent<Camera>();
    GameObject& tagged = engine_.createObject("Main");
    tagged.setTag("MainCamera");
    auto& mainCam = tagged.addComponent<Camera>();
    engine_.step(0.016f);

    EXPECT_EQ(Camera::main(), &mainCam);
    // No step follows the change, so the choice of main camera has to reflect the active state at
    // the moment of the call.
    tagged.setActive(false);
    EXPECT_EQ(Camera::main(), &overlay);  // the tagged one is not usable
    tagged.setActive(true);
    EXPECT_EQ(Camera::main(), &mainCam);
    // Disabling only the component rules the camera out just as deactivating its object does.
    mainCam.setEnabled(false);
    EXPECT_EQ(Camera::main(), &overlay);
    first.setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RenderSceneTest, CamerasDrawInDepthOrderAndProjectAlongForward) {
    auto& back = engine_.createObject("Back").addComponent<Camera>();
    auto& front = engine_.createObject("Front").addComponent<Camera>();
    auto& alsoBack = engine_.createObject("AlsoBack").addComponent<Camera>();
    back.depth = -1;
    front.depth = 2;
    alsoBack.depth = -1;
    engine_.step(0.016f);
    // Lower depth draws first. The two cameras at -1 tie and keep their creation order, although
    // Front was created between them.
    EXPECT_EQ(Camera::allInDrawOrder(engine_), (std::vector<Camera*>{&back, &alsoBack, &front}));

    // Camera at (0,0,-10) looking along +z.
    back.transform().setPosition(Vec3(0, 0, -10));
    // Viewport x and y run from 0 to 1 with the middle of the view at 0.5, and z is the distance
    // along the view direction: from -10 to 0 is 10.
    const Vec3 centre = back.worldToViewportPoint(Vec3(0, 0, 0), 16.0f / 9.0f);
    EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    const Vec3 upRight = back.worldToViewportPoint(Vec3(1, 1, 0), 16.0f / 9.0f);
    EXPECT_GT(upRight.x, 0.5f);
    EXPECT_GT(upRight.y, 0.5f);

    back.orthographic = true;
    // The size is half the height of the view, so a point 5 units up lands exactly on the top
    // edge, at y = 1.
    back.orthographicSize = 5;
    const Vec3 edge = back.worldToViewportPoint(Vec3(0, 5, 0), 2.0f);  // top edge of the view
    EXPECT_NEAR(edge.y, 1.0f, 1e-5f);
    // The aspect ratio of 2 widens the half extent from 5 to 10 units, which puts x = 10 on the
    // right edge.
    EXPECT_NEAR(back.worldToViewportPoint(Vec3(10, 0, 0), 2.0f).x, 1.0f, 1e-5f);
}

TEST_F(RenderSceneTest, CreatePrimitiveBuildsAShapeWithAWhiteMaterial) {
    GameObject& cube = createPrimitive(engine_, PrimitiveType::Cube);
    EXPECT_EQ(cube.name(), "Cube");
    auto* renderer = cube.getComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->mesh, PrimitiveType::Cube);
    EXPECT_EQ(renderer->material.color(), Color::white());
    EXPECT_TRUE(renderer->castShadows);
    EXPECT_EQ(cube.transform().parent(), nullptr);
    ASSERT_NE(cube.getComponent<BoxCollider>(), nullptr);
    // The collider has to match the drawn shape: one unit along each side here, and a radius of
    // 0.5, so one unit across, for the sphere below.
    EXPECT_EQ(cube.getComponent<BoxCollider>()->size, Vec3(1.0f));
    EXPECT_EQ(cube.getComponent<SphereCollider>(), nullptr);

    GameObject& ball = createPrimitive(engine_, PrimitiveType::Sphere, "Ball");
    EXPECT_EQ(ball.name(), "Ball");
    ASSERT_NE(ball.getComponent<MeshRenderer>(), nullptr);
    EXPECT_EQ(ball.getComponent<MeshRenderer>()->mesh, PrimitiveType::Sphere);
    ASSERT_NE(ball.getComponent<SphereCollider>(), nullptr);
    EXPECT_FLOAT_EQ(ball.getComponent<SphereCollider>()->radius, 0.5f);
    EXPECT_EQ(ball.getComponent<BoxCollider>(), nullptr);

    GameObject& plane = createPrimitive(engine_, PrimitiveType::Plane);
    EXPECT_EQ(plane.name(), "Plane");
    EXPECT_EQ(plane.getComponent<Collider>(), nullptr);  // only spheres and cubes collide
}

TEST_F(RenderSceneTest, ScreenshotRecordsARequestInsideTheDataFolder) {
    // Two steps make the expected frame number 2, which a request that always stored zero or one
    // would fail.
    engine_.step(0.016f);
    engine_.step(0.016f);
    LogCapture logs;
    ASSERT_TRUE(captureScreenshot(engine_, "shot.png"));
    // The call only queues a request with the full path and the current frame; this test looks at
    // the queue and not for an image on disk.
    const auto& requests = engine_.render().captureRequests;
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].file, dir_ / "shot.png");
    EXPECT_EQ(requests[0].frame, 2u);
    EXPECT_EQ(logs.count(LogLevel::Info), 1u);
    EXPECT_EQ(logs.count(LogLevel::Error), 0u);
}

TEST_F(RenderSceneTest, ScreenshotRefusesNamesThatLeaveTheDataFolder) {
    // Covers parent steps, subfolders, an absolute path, a backslash, and names that are empty or
    // just a dot. Even "x..png", which contains no separator, is refused.
    for (const char* name : {"../x.png", "..", "sub/x.png", "/tmp/x.png", "a\\b.png", "x..png", "", "."}) {
        SCOPED_TRACE(name);
        // A new capture for each name keeps the count at one; a capture outside the loop would add
        // up the errors of earlier names.
        LogCapture logs;
        EXPECT_FALSE(captureScreenshot(engine_, name));
        EXPECT_EQ(logs.count(LogLevel::Error), 1u);
    }
    EXPECT_TRUE(engine_.render().captureRequests.empty());
}

TEST(LineRendererTest, PositionEditsStayInsideTheList) {
    LineRenderer line;
    line.setPositionCount(3);
    line.setPosition(2, Vec3(1, 2, 3));
    EXPECT_EQ(line.positions[2], Vec3(1, 2, 3));

    LogCapture logs;
    // With three positions the valid indices are 0 to 2, so 3 is the first one past the end. Both
    // bad indices are logged and do not grow the list.
    line.setPosition(3, Vec3(9));
    line.setPosition(-1, Vec3(9));
    // A negative count is logged and leaves the list empty instead of keeping the three old
    // positions.
    line.setPositionCount(-2);
    EXPECT_EQ(logs.count(LogLevel::Error), 3u);
    EXPECT_EQ(line.positionCount(), 0);
}

}  // namespace
}  // namespace platform
