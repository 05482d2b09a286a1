// The runner's scenery as placed in a level: trees, buildings, hedges, the sun and the drop.
#include "scenes/runner_scenery.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/physics_collider.hpp"
#include "scenery/spawn_controller.hpp"
#include "scenery/spawn_object.hpp"

namespace scenes {
namespace {

// Counts the copies that spawners have made, known by the "(Clone)" added to a template's name;
// the templates themselves are left out. The tests build scenery around a tagged player in an
// otherwise empty engine, step it until the spawners have done their work, then check numbers and
// places. The endless test also moves the player by hand and checks that the same objects are used
// again.
int liveCopies(const platform::Engine& engine, std::string_view name) {
    int n = 0;
    for (const platform::GameObject* g : engine.objects())
        if (!g->isTemplate() && g->name() == std::string(name) + "(Clone)") ++n;
    return n;
}

TEST(RunnerSceneryTest, ALevelIsDressedBehindTheCourse) {
    platform::Engine engine;
    platform::GameObject& player = engine.createObject("Player");
    player.setTag("Player");
    player.transform().setPosition({5, 1, 0});
    // Starts capturing before the scenery is added, so warnings raised while it is built count
    // too.
    platform::LogCapture log;
    addLevelScenery(engine, 120);
    for (int i = 0; i < 120; ++i) engine.step(1.0f / 60);
    EXPECT_EQ(log.count(platform::LogLevel::Warning), 0u);

    const int trees = liveCopies(engine, "Pine") + liveCopies(engine, "Round Tree") + liveCopies(engine, "Tall Tree");
    // Four scatters of 12 trees make 48. The kinds are summed, because only the total is fixed
    // here and not the mix.
    EXPECT_EQ(trees, 4 * 12);  // scatters at 18, 58, 98 and 138
    EXPECT_EQ(liveCopies(engine, "House") + liveCopies(engine, "Tower") + liveCopies(engine, "Hall"), 3);
    for (const platform::GameObject* g : engine.objects()) {
        if (g->isTemplate()) continue;
        // A prefix test, so that the names of copies with their "(Clone)" ending match.
        if (g->name().starts_with("Pine") || g->name().starts_with("Tower")) {
            EXPECT_GT(g->transform().position().z, 4);  // behind the course
        }
    }
    EXPECT_EQ(engine.find("Hedge Rows")->transform().childCount(), 18u);  // 6 x 3 in about 1.05 s
    EXPECT_EQ(engine.find("Sun")->transform().position(), platform::Vec3(35, 25, 200));

    auto* drop = engine.find("Crate Drop")->getComponent<scenery::SpawnObject>();
    // The trigger is called directly with a collider on the player, so the drop does not depend on
    // physics bringing the two together.
    drop->onTriggerEnter(player.addComponent<platform::BoxCollider>());
    EXPECT_EQ(liveCopies(engine, "Crate"), 4);
}

// However far the player runs, trees and buildings stand around it: the dressed stretch comes
// round again ahead, and nothing is made or destroyed for it.
TEST(RunnerSceneryTest, SceneryKeepsComingAlongAnEndlessCourse) {
    platform::Engine engine;
    platform::GameObject& player = engine.createObject("Player");
    player.setTag("Player");
    player.transform().setPosition({40, 0, 0});  // past the crate drop
    addLevelScenery(engine, 480);
    for (int i = 0; i < 120; ++i) engine.step(1.0f / 60);  // the hedges have grown
    // Taken only after the hedges are complete, since their growth adds objects and would upset
    // the comparison at the end.
    const size_t objects = engine.objects().size();
    auto countNear = [&](std::string_view prefix, float from, float to) {
        int n = 0;
        for (const platform::GameObject* g : engine.objects())
            if (!g->isTemplate() && g->name() == std::string(prefix) + "(Clone)" && g->transform().position().x >= from &&
                g->transform().position().x <= to)
                ++n;
        return n;
    };
    // 12 units a second at 60 frames is 0.2 a frame, so each pass moves the player 4 units but
    // runs a single engine step, which keeps the long course quick to test.
    for (float x = 40; x <= 5000; x += 12.0f / 60 * 20) {  // 20 frames' running at a time
        player.transform().setPosition({x, 0, 0});
        engine.step(1.0f / 60);
        // Checks at x = 40, 440, 840 and so on up to 4840; steps of 4 from 40 land on each of
        // these.
        if (int(x) % 400 != 40) continue;
        SCOPED_TRACE(x);
        // The window reaches from 40 behind the player to 120 ahead and must hold at least as many
        // trees as one scatter of 12.
        EXPECT_GE(countNear("Pine", x - 40, x + 120) + countNear("Round Tree", x - 40, x + 120) +
                      countNear("Tall Tree", x - 40, x + 120),
                  12);
        EXPECT_GE(countNear("House", x - 40, x + 120) + countNear("Tower", x - 40, x + 120) +
                      countNear("Hall", x - 40, x + 120),
                  1);
    }
    // The count has to be the same after nearly 5000 units, so the scenery ahead comes from moving
    // what exists.
    EXPECT_EQ(engine.objects().size(), objects);
}

TEST(RunnerSceneryTest, TheSpawnSwitchDrivesTheGivenSpawner) {
    platform::Engine engine;
    // An empty behaviour is enough: the switch is handed a plain component reference and is judged
    // only by the enabled flag.
    struct Spawner : platform::Behaviour<Spawner> {};
    auto& spawner = engine.createObject("GM").addComponent<Spawner>();
    // Off to begin with, so that finding it enabled at the end can be put down to the switch.
    spawner.setEnabled(false);
    addSpawnSwitch(engine, platform::Ref<platform::Component>(&spawner));
    // 260 steps of 0.02 s are 5.2 s of game time, by which the switch must have turned the spawner
    // on.
    for (int i = 0; i < 260; ++i) engine.step(0.02f);
    EXPECT_TRUE(spawner.enabled());
}

}  // namespace
}  // namespace scenes
