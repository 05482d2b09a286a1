/*
 * Moves a tagged player and checks where the follower stands after the next frame, then runs a
 * follower with no player in the scene.
 */
#include "scenery/transform_controller.hpp"

#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "scenery_fixture.hpp"

namespace scenery {
namespace {

TEST(TransformControllerTest, StaysLevelWithThePlayerAlongXOnly) {
    testing::SceneryFixture f;
    platform::GameObject& player = f.engine.createObject("Player");
    player.setTag("Player");
    player.transform().setPosition({12, 7, 3});
    auto& follower = f.engine.createObject("Follower").addComponent<TransformController>();
    // x is an offset from the player, 12 + 5 = 17, while y and z are fixed world coordinates.
    follower.x = 5;
    follower.y = 1;
    follower.z = 0;
    f.step();
    EXPECT_EQ(follower.transform().position(), platform::Vec3(17, 1, 0));
    // All three coordinates change, but only x may show in the follower: 20 + 5 = 25.
    player.transform().setPosition({20, -3, 9});
    f.step();
    EXPECT_EQ(follower.transform().position(), platform::Vec3(25, 1, 0));
}

TEST(TransformControllerTest, WithoutAPlayerItStaysPut) {
    testing::SceneryFixture f;
    auto& follower = f.engine.createObject("Follower").addComponent<TransformController>();
    follower.transform().setPosition({1, 2, 3});
    platform::LogCapture log;
    f.step(3);
    EXPECT_EQ(follower.transform().position(), platform::Vec3(1, 2, 3));
    // Three frames give one warning, so the missing player is not reported again every frame.
    EXPECT_EQ(log.count(platform::LogLevel::Warning), 1u);
}

}  // namespace
}  // namespace scenery
