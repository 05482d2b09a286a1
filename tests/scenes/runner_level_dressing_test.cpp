// The store and the scenery inside the runner's build list: the equipped cannon in the level
// scenes, the spawn switch of the endless scene, and the store reached from the main menu.
#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scenes.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/button.hpp"
#include "runner/game_manager.hpp"
#include "runner/game_scene_manager.hpp"
#include "scenery/spawn_controller.hpp"
#include "scenes/runner_scenes.hpp"
#include "scenes/store_scene.hpp"
#include "store/cannon_array.hpp"
#include "store/gameplay_manager.hpp"
#include "store/store_manager.hpp"

namespace scenes {
namespace {

using runner::GameManager;

// Loads scenes from the runner's registered build list into a bare engine and checks the store and
// scenery objects found in them. The two managers are reached through static instances that
// outlive any one engine, so they are reset before the scenes are registered and again after each
// test, while the engine still exists. Tests call load, which switches scene at once and runs a
// few frames, and press, which taps a button by name and runs one more.
struct RunnerLevelDressingTest : ::testing::Test {
    platform::Engine engine;
    void SetUp() override {
        GameManager::instance.reset();
        store::StoreManager::instance.reset();
        registerRunnerScenes(engine);
    }
    void TearDown() override {
        GameManager::instance.reset();
        store::StoreManager::instance.reset();
    }
    void load(std::string_view scene, int frames = 2) {
        engine.scenes().loadNow(scene);
        for (int i = 0; i < frames; ++i) engine.step(1.0f / 60);
    }
    // A missing button ends only this helper, not the test that called it.
    void press(const char* name) {
        platform::GameObject* g = engine.find(name);
        ASSERT_NE(g, nullptr) << name;
        g->getComponent<platform::Button>()->press();
        engine.step(1.0f / 60);
    }
};

TEST_F(RunnerLevelDressingTest, EveryLevelSceneShowsTheEquippedCannon) {
    for (const char* scene : {"Level", "Endless"}) {
        for (int index : {-1, 0, 37}) {  // -1: nothing stored yet, which means cannon 0
            SCOPED_TRACE(std::string(scene) + " " + std::to_string(index));
            // Stored values survive a scene load; without this the -1 case of Endless would still
            // see the 37 left by Level.
            engine.prefs().deleteAll();
            // Written before the load, because the cannon is already placed when the checks run.
            if (index >= 0) GameManager::CANNON_INDEX_CHECK = index;
            load(scene);
            auto* placer = engine.findObjectOfType<store::GameplayManager>();
            ASSERT_NE(placer, nullptr);
            platform::GameObject* cannon = placer->placedCannon.get();
            ASSERT_NE(cannon, nullptr);
            // The bracket closes the number, so "Buyable_3(" could not match cannon 37. For -1 the
            // max gives 0, hence "Buyable_0(".
            EXPECT_TRUE(cannon->name().starts_with("Buyable_" + std::to_string(std::max(index, 0)) + "("));
            // The cannons sit beside the scene's records.
            EXPECT_NE(GameManager::instance->gameObject().getComponent<store::CannonArray>(), nullptr);
        }
    }
}

TEST_F(RunnerLevelDressingTest, OnlyTheEndlessSceneSwitchesItsLevelSceneManager) {
    load("Level");
    EXPECT_EQ(engine.findObjectOfType<scenery::SpawnController>(), nullptr);
    load("Endless");
    auto* spawnSwitch = engine.findObjectOfType<scenery::SpawnController>();
    ASSERT_NE(spawnSwitch, nullptr);
    // Comparing the pointers shows that the switch holds this scene's own manager and not merely
    // some object.
    EXPECT_EQ(spawnSwitch->spawn.get(), engine.findObjectOfType<runner::GameSceneManager>());
}

TEST_F(RunnerLevelDressingTest, TheStoreIsReachedFromTheMainMenuAndLeadsBack) {
    load("MainMenu");
    press("StoreButton");
    // press has already run one frame; the scene change gets a second before the active scene is
    // read.
    engine.step(1.0f / 60);
    EXPECT_EQ(engine.scenes().activeName(), kStoreScene);
    engine.step(1.0f / 60);
    // A card with a high number shows that the long list was built, not just its first entries.
    EXPECT_NE(engine.find("Buyable_110 Panel"), nullptr);
    press("Back");
    EXPECT_EQ(engine.scenes().activeIndex(), 0);
}

}  // namespace
}  // namespace scenes
