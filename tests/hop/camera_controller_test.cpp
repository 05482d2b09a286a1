// The hop camera: keeps its first-frame offset, follows x only within +-1.5, never its height.
#include "hop/camera_controller.hpp"

#include <gtest/gtest.h>

using namespace platform;
using hop::CameraController;

TEST(CameraController, FollowsTheBallWithinTheSideLimitsAndStopsWhenItIsGone) {
    Engine engine;
    GameObject& ball = engine.createObject("Ball");
    ball.transform().setPosition(Vec3(0.5f, 3, 2));
    GameObject& camera = engine.createObject("Main Camera");
    camera.transform().setPosition(Vec3(0.25f, 8, -6));
    auto& follow = camera.addComponent<CameraController>();
    follow.player = ball;
    engine.step(1 / 60.f);
    EXPECT_FLOAT_EQ(follow.offset.x, -0.25f);
    EXPECT_FLOAT_EQ(follow.offset.y, 5);
    EXPECT_FLOAT_EQ(follow.offset.z, -8);

    struct Case {
        Vec3 ball;
        float cameraX;
    };
    const Case cases[] = {
        {{1.0f, 1, 10}, 0.75f},   // inside the limits: ball x + offset.x
        {{1.75f, -4, 14}, 1.5f},  // exactly at the limit
        {{5, 2, 18}, 1.5f},       // the ball at its own limit: the camera stops at 1.5
        {{-5, 9, 22}, -1.5f},
        {{-1.0f, 1, 26}, -1.25f},
    };
    for (const Case& c : cases) {
        ball.transform().setPosition(c.ball);
        engine.step(1 / 60.f);
        const Vec3 p = camera.transform().position();
        EXPECT_FLOAT_EQ(p.x, c.cameraX) << "ball x " << c.ball.x;
        EXPECT_FLOAT_EQ(p.y, 8) << "the camera keeps its height";
        EXPECT_FLOAT_EQ(p.z, c.ball.z - 8);
    }

    const Vec3 last = camera.transform().position();
    engine.destroy(&ball);
    engine.step(1 / 60.f);
    engine.step(1 / 60.f);
    EXPECT_EQ(camera.transform().position(), last);
}
