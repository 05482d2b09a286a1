// The course's HUD and the run it shows: checkpoints reached are where the next run starts
// (a finished lap forgets them), the key on the lane opens the door, and the HUD says so.
#include "hazards/demo/course_hud.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "hazards/demo/event_log.hpp"
#include "hazards/demo/run_director.hpp"
#include "hazards/game_master.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/navigation/fakes/recording_navigation.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/text.hpp"
#include "runner/game_scene_manager.hpp"
#include "scenes/hazards_scene.hpp"

using namespace platform;

namespace {

// Loads the Hazards scene into an engine of its own and lets two frames pass, so the HUD and the
// player can be read as soon as the constructor returns. The tests then place the player, step a
// few frames and read the HUD's texts.
struct Course {
    Engine engine;
    LogCapture quiet;  // the runner's warnings about the scene it is not in

    explicit Course(bool withMesh = true) {
        if (!withMesh) {  // as in a page without its path finder
            auto none = std::make_unique<RecordingNavigation>(engine);
            none->meshPresent = false;
            engine.setNavigation(std::move(none));
        }
        hazards::HazardsEventLog::sink = [](const std::string&) {};
        // The keeper and the key count are static and outlive an engine. Left as they were, a key
        // from an earlier test would spoil the expected "KEYS 0".
        hazards::GameMaster::instance = {};
        runner::GameSceneManager::keyCount = 0;
        engine.screen().width = 1280;
        engine.screen().height = 720;
        scenes::registerHazardsScene(engine);
        engine.scenes().loadNow("Hazards");
        steps(2);
    }
    ~Course() { hazards::HazardsEventLog::sink = nullptr; }
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.step(1.0f / 60);
    }
    GameObject& player() { return *engine.findWithTag("Player"); }
    hazards::CourseHud& hud() { return *engine.findObjectOfType<hazards::CourseHud>(); }
    // An empty reference becomes "(none)", so a comparison fails with readable text instead of
    // going through null.
    std::string text(const Ref<Text>& t) { return t ? t->text : "(none)"; }
    // The player is set down at x and does not walk there, so whatever lies between is passed
    // over. The course reacts in the frames stepped afterwards.
    void putPlayerAt(float x) { player().transform().setPosition({x, 0.1f, 0}); }
};

}  // namespace

TEST(CourseHud, ACheckpointReachedIsShownAnnouncedAndWhereTheNextRunStarts) {
    Course c;
    EXPECT_EQ(c.text(c.hud().checkpoint), "START");
    EXPECT_FALSE(c.hud().notice->activeSelf());
    EXPECT_TRUE(c.text(c.hud().healthValue) == "400/400");
    c.putPlayerAt(98);
    c.steps(3);
    EXPECT_EQ(c.text(c.hud().checkpoint), "AXE AND BOULDER");
    EXPECT_TRUE(c.hud().notice->activeSelf());
    // 180 frames of 1/60 s are three seconds.
    c.steps(60 * 3);
    EXPECT_FALSE(c.hud().notice->activeSelf()) << "the notice goes after a few seconds";

    // Ending the run by hand separates the two ways back: a run that ends resumes near x 98, while
    // a finished lap resumes near 0.
    c.engine.findObjectOfType<hazards::RunDirector>()->endRun("test");
    c.steps(3);
    EXPECT_NEAR(c.player().transform().position().x, 98, 1.0) << "the next run starts at the checkpoint";
    EXPECT_EQ(c.text(c.hud().checkpoint), "AXE AND BOULDER");
    EXPECT_FALSE(c.hud().notice->activeSelf()) << "the checkpoint a run starts from is not announced";

    c.putPlayerAt(271);  // past the end: the lap is complete
    c.steps(4);
    EXPECT_NEAR(c.player().transform().position().x, 0, 1.0) << "a new lap starts at the start";
    EXPECT_EQ(c.text(c.hud().checkpoint), "START");
}

TEST(CourseHud, TheKeyOnTheLaneIsHeldUntilTheDoorTakesIt) {
    Course c;
    EXPECT_EQ(c.text(c.hud().keys), "KEYS 0");
    c.putPlayerAt(90);
    c.steps(3);
    EXPECT_EQ(runner::GameSceneManager::keyCount, 1);
    EXPECT_EQ(c.text(c.hud().keys), "KEYS 1");
    EXPECT_EQ(c.engine.find("Key"), nullptr) << "picked up";
    // The door comes second because it takes the key picked up at x 90; the count goes 0, 1, 0.
    c.putPlayerAt(95.8f);
    c.steps(3);
    EXPECT_EQ(runner::GameSceneManager::keyCount, 0);
    EXPECT_EQ(c.text(c.hud().keys), "KEYS 0");
    EXPECT_EQ(c.engine.find("Door"), nullptr) << "opened";
}

TEST(CourseHud, TheNoNavigationLineShowsOnlyWithoutAMesh) {
    for (bool mesh : {true, false}) {
        Course c(mesh);
        // The line must exist in both passes; activeSelf alone tells whether it is shown.
        ASSERT_TRUE(c.hud().noNavigation.get());
        EXPECT_EQ(c.hud().noNavigation->activeSelf(), !mesh) << (mesh ? "with a mesh" : "without one");
    }
}
