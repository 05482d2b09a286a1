/*
 * Checks the ping-pong helper against a table, then steps an engine and compares the main camera's
 * roll with the values it should have each second.
 */
#include "scenery/camera_movement.hpp"

#include <gtest/gtest.h>

#include "scenery/ping_pong.hpp"
#include "scenery_fixture.hpp"

namespace scenery {
namespace {

TEST(PingPongTest, RisesAndFallsOverTheLengthAndGivesZeroForNoLength) {
    struct Case {
        float t, length, expected;
    };
    // After the rise the value folds back: 13 is 3 past 10 and gives 7. With a period of 20, 27
    // acts like 7. A negative time mirrors, and a zero or negative length gives 0.
    const Case cases[] = {{0, 10, 0},  {4, 10, 4},   {10, 10, 10}, {13, 10, 7}, {20, 10, 0},
                          {27, 10, 7}, {-3, 10, 3},  {5, 0, 0},    {5, -2, 0},  {1e30f, 0, 0}};
    for (const Case& c : cases) EXPECT_NEAR(pingPong(c.t, c.length), c.expected, 1e-4f) << c.t << " " << c.length;
}

TEST(CameraMovementTest, TheMainCameraRollsToTheLimitAndBack) {
    testing::SceneryFixture f;
    platform::GameObject& cam = f.engine.createObject("Main Camera");
    cam.setTag("MainCamera");
    auto& camera = cam.addComponent<platform::Camera>();
    auto& rock = f.engine.createObject("Rock").addComponent<CameraMovement>();
    rock.speed = 10;
    rock.speed2 = 5;
    // The values fit speed2 as degrees per second and speed as the limit: after 3 s, 5 * 3 = 15
    // folds at 10 back to 5.
    const float rollAt[] = {5, 10, 5, 0};  // at 1, 2, 3 and 4 s
    for (float expected : rollAt) {
        f.step(50, 0.02f);
        const platform::Vec3 e = cam.transform().eulerAngles();
        EXPECT_NEAR(e.z, expected, 1e-2f) << f.engine.time().time;
        EXPECT_NEAR(e.x, 0, 1e-3f);
    }
    // The test never assigns this reference, and the component sits on another object, so it has
    // to find the camera itself.
    EXPECT_EQ(rock.mainCamera.get(), &camera);
}

}  // namespace
}  // namespace scenery
