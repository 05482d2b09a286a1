#include "scenery/spawn_controller.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "scenery_fixture.hpp"

namespace scenery {
namespace {

struct Spawner : platform::Behaviour<Spawner> {};

TEST(SpawnControllerTest, DefaultsSwitchSpawningOnAtFiveSecondsThenRunAndPauseInTurns) {
    testing::SceneryFixture f;
    auto& spawner = f.engine.createObject("GM").addComponent<Spawner>();
    spawner.setEnabled(false);
    auto& controller = f.engine.createObject("Spawn Controller").addComponent<SpawnController>();
    controller.spawn = spawner;

    // Times (game seconds) at which spawning switched, on and off in turn.
    std::vector<double> switches;
    bool on = false;
    while (f.engine.time().time < 35.55) {
        f.step(1, 0.01f);
        if (spawner.enabled() != on) {
            on = spawner.enabled();
            switches.push_back(f.engine.time().time);
        }
    }
    const std::vector<double> expected = {5.0, 15.1, 15.2, 25.3, 25.4, 35.5};
    ASSERT_EQ(switches.size(), expected.size());
    // Each switch may come up to a frame late, and the lateness adds up.
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(switches[i], expected[i], 0.011 * (i + 1)) << i;
}

TEST(SpawnControllerTest, PatternOneWinsWhenBothAreDueAndNeitherRestartsWhileOneRuns) {
    testing::SceneryFixture f;
    auto& spawner = f.engine.createObject("GM").addComponent<Spawner>();
    spawner.setEnabled(false);
    auto& controller = f.engine.createObject("Spawn Controller").addComponent<SpawnController>();
    controller.spawn = spawner;
    controller.switchTimer1 = 0;
    controller.switchTimer2 = 0;
    f.step();
    EXPECT_TRUE(spawner.enabled());
    EXPECT_TRUE(controller.isActiveAndEnabled());
    EXPECT_FLOAT_EQ(controller.switchTimer1, SpawnController::kParked - 0.0f);
    f.step(500);  // 10 s: still the one pattern
    EXPECT_TRUE(spawner.enabled());
    f.step(10);
    EXPECT_FALSE(spawner.enabled());
    // Pattern 1 ended: timer 2 is armed for the pause, timer 1 parked.
    EXPECT_GT(controller.switchTimer1, 9000);
    EXPECT_LE(controller.switchTimer2, SpawnController::kPauseSeconds);
}

}  // namespace
}  // namespace scenery
