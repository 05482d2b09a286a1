/*
 * Follows one camera through the held intro shot and the first two frames of the move that
 * StartGame sets off. The expected numbers depend on the 0.02 s frame length, so changing it means
 * working them out again.
 */
#include "scenery/game_init.hpp"

#include <gtest/gtest.h>

#include "platform/rendering/camera.hpp"
#include "scenery_fixture.hpp"

namespace scenery {
namespace {

TEST(GameInitTest, HoldsTheIntroShotUntilStartThenEasesIn) {
    testing::SceneryFixture f;
    Game_Init::gameStarted = true;  // left over from an earlier scene: reset on the first frame
    platform::GameObject& cam = f.engine.createObject("Camera");
    auto& camera = cam.addComponent<platform::Camera>();
    // Neither the held size 2 nor the target 5, so the check after the hold proves that the
    // component sets it.
    camera.orthographicSize = 9;
    auto& intro = f.engine.createObject("Intro").addComponent<Game_Init>();
    intro.cam = cam.ref();
    intro.OffSetX = 1;
    intro.OffSetY = 2;
    intro.OffSetZ = -10;
    intro.camOffSetX = 11;
    intro.camOffSetY = 12;
    intro.camOffSetZ = -20;
    intro.Speed = 1;
    f.step(3);
    EXPECT_FALSE(Game_Init::gameStarted);
    EXPECT_EQ(cam.transform().position(), platform::Vec3(1, 2, -10));
    EXPECT_FLOAT_EQ(camera.orthographicSize, 2);

    intro.StartGame();
    f.step(1, 0.02f);  // 2 % of the way, and the size 10 % of the way to 5
    // From 1 towards 11: 1 + 10 * 0.02 = 1.2. The size goes from 2 towards 5: 2 + 3 * 0.1 = 2.3.
    EXPECT_NEAR(cam.transform().position().x, 1.2f, 1e-4f);
    EXPECT_NEAR(cam.transform().position().z, -10.2f, 1e-4f);
    EXPECT_NEAR(camera.orthographicSize, 2.3f, 1e-4f);
    f.step(1, 0.02f);
    // Each frame covers a share of what is left, here 11 - 1.2 = 9.8, so the steps shrink.
    EXPECT_NEAR(cam.transform().position().x, 1.2f + 9.8f * 0.02f, 1e-4f);
    EXPECT_NEAR(camera.orthographicSize, 2.3f + 2.7f * 0.1f, 1e-4f);
    // The flag is static and outlives this engine, so it is cleared for whatever runs next in the
    // process.
    Game_Init::gameStarted = false;
}

}  // namespace
}  // namespace scenery
