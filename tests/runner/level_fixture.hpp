#pragma once
// A runner level scene as the game builds it, with recording ads, for the runner's tests.
#include <memory>

#include "hazards/game_master.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/physics/physics.hpp"
#include "platform/services/fakes/recording_ads.hpp"
#include "platform/services/services.hpp"
#include "platform/storage/settings_store.hpp"
#include "runner/game_manager.hpp"
#include "runner/game_scene_manager.hpp"
#include "runner/menu_uss.hpp"
#include "runner/player_controller.hpp"
#include "scenes/runner_scenes.hpp"

namespace runner::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

// Class-wide state outlives engines; every test starts from the program's start values.
inline void resetClassWideState() {
    GameSceneManager::gameStarted = false;
    GameSceneManager::keyCount = 0;
    hazards::GameMaster::instance = {};
    GameManager::instance = {};
}

struct LevelWorld {
    platform::Engine engine;
    platform::RecordingAds* ads = nullptr;
    platform::LogCapture quiet{false};

    LevelWorld() {
        resetClassWideState();
        auto fake = std::make_unique<platform::RecordingAds>();
        ads = fake.get();
        engine.services().ads = std::move(fake);
        scenes::registerRunnerScenes(engine);
    }
    ~LevelWorld() { resetClassWideState(); }

    // Loads the level scene (or the endless scene) for `level` and runs its first frame.
    void load(int level, const char* scene = "Level") {
        engine.prefs().setInt("ItsLeveln", level);
        engine.scenes().loadNow(scene);
        engine.step(kFrame);
    }
    void steps(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) engine.step(dt);
    }
    GameSceneManager& gsm() const { return *engine.findWithTag("GM")->getComponent<GameSceneManager>(); }
    PlayerController& player() const { return *engine.findWithTag("Player")->getComponent<PlayerController>(); }
    MenuUSS& menu() const { return *gsm().menu.get(); }
    platform::Transform& playerAt(platform::Vec3 p) const {
        platform::Transform& t = player().transform();
        t.setPosition(p);
        return t;
    }
    bool active(const platform::Ref<platform::GameObject>& g) const { return g && g->activeSelf(); }
};

}  // namespace runner::testing
