// The demonstration course end to end: with the bot running it, the kit's pieces meet.
#include "scenes/hazards_scene.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "hazards/demo/event_log.hpp"
#include "hazards/game_master.hpp"
#include "hazards/hazards_bot.hpp"
#include "hazards/pixel_camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/navigation.hpp"
#include "platform/ui/screen.hpp"
#include "runner/game_scene_manager.hpp"

using namespace platform;

namespace {

// Runs the whole scene and keeps what the event log writes, so a test can count events by their
// word. The sink is static and holds a pointer to this object, which is why the destructor clears
// it before the lines go away.
struct Course {
    Engine engine;
    std::vector<std::string> lines;
    LogCapture quiet;  // the runner's warnings about the scene it is not in

    Course() {
        // Set before the scene loads, so that lines written while loading are kept too.
        hazards::HazardsEventLog::sink = [this](const std::string& l) { lines.push_back(l); };
        hazards::GameMaster::instance = {};  // a keeper of an earlier test's engine
        runner::GameSceneManager::keyCount = 0;
        engine.screen().width = 1280;
        engine.screen().height = 800;
        scenes::registerHazardsScene(engine);
        engine.scenes().loadNow("Hazards");
    }
    ~Course() { hazards::HazardsEventLog::sink = nullptr; }
    // Counts lines, not occurrences. The word needs a space on both sides, so "shot" does not
    // match "shots", nor a word that ends its line.
    int count(const std::string& word) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(" " + word + " ") != std::string::npos;
        return n;
    }
};

}  // namespace

TEST(HazardsCourse, TheBotsRunHearsDamageTargetSwitchesAndShots) {
    Course c;
    hazards::HazardsBot bot;
    c.engine.step(1.0f / 60);  // the mesh is built in the first frame
    ASSERT_TRUE(c.engine.navigation().hasMesh());
    auto agents = c.engine.findObjectsOfType<NavMeshAgent>();
    ASSERT_FALSE(agents.empty());
    std::vector<Vec3> starts;
    for (auto* a : agents) {
        EXPECT_TRUE(a->isOnNavMesh()) << a->gameObject().name();
        starts.push_back(a->transform().position());
    }
    // 2400 frames, or 40 s of play. The bot acts before each step, so that the frame it prepares
    // is the one that runs.
    for (int i = 0; i < 60 * 40; ++i) {
        bot.beforeFrame(c.engine);
        c.engine.step(1.0f / 60);
        // After about five seconds the agents are compared with their starting places. They are
        // paired by their order in the search, and the loop stops at the shorter list in case
        // their number has changed.
        if (i == 60 * 5) {
            int moved = 0;
            auto now = c.engine.findObjectsOfType<NavMeshAgent>();
            for (size_t k = 0; k < now.size() && k < starts.size(); ++k)
                moved += glm::distance(now[k]->transform().position(), starts[k]) > 1.0f;
            EXPECT_GT(moved, 2) << "agents walk the mesh";
        }
    }
    // Lower bounds rather than exact counts: the test asks that the pieces meet, not how often.
    EXPECT_GT(c.count("damage"), 5);
    EXPECT_GT(c.count("target"), 5);
    EXPECT_GT(c.count("shot"), 10);
    EXPECT_GT(bot.jumps(), 0);
    auto* pixel = c.engine.findObjectOfType<hazards::PixelCamera>();
    ASSERT_NE(pixel, nullptr);
    EXPECT_EQ(pixel->actualHeight, 800) << "1280 x 800: the course picks a reference height (200) that fills the screen at scale 4";
}
