// The splash screen: launch bookkeeping and the 3-second hand-over to "GamePlay".
#include "hop/splash_controller.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scenes.hpp"
#include "platform/storage/settings_store.hpp"

using namespace platform;
using hop::SplashController;

namespace {

// Runs the splash scene in an engine with an empty "GamePlay" scene to hand over to. Each launch
// loads the splash scene again and steps one frame, while the preferences stay in the same engine,
// so calling launch repeatedly within a test acts as successive starts of the app.
struct SplashTest : ::testing::Test {
    Engine engine;
    void SetUp() override {
        engine.scenes().add("Splash", [](Engine& e) { e.createObject("Splash").addComponent<SplashController>(); });
        engine.scenes().add("GamePlay", [](Engine&) {});
    }
    // One launch of the app: the splash scene's first frame.
    void launch() {
        engine.scenes().loadNow("Splash");
        engine.step(0.5f);
    }
    SettingsStore& prefs() { return engine.prefs(); }
};

}  // namespace

TEST_F(SplashTest, FirstLaunchWritesTheDefaults) {
    // Values left over without "HasLauncedBefore" are reset too; any value but "Yes" is a first launch.
    prefs().setString("HasLauncedBefore", "yes");
    // Values that differ from the defaults, so the checks below pass only if the launch overwrote
    // them.
    prefs().setInt("NumberOfPickUps", 55);
    prefs().setInt("Best Score", 9);
    prefs().setInt("GamesPlayed", 4);
    prefs().setString("sound", "Off");
    launch();
    EXPECT_EQ(prefs().getString("HasLauncedBefore"), "Yes");
    EXPECT_EQ(prefs().getInt("LaunchCounter"), 1);
    EXPECT_EQ(prefs().getInt("GamesPlayed"), 0);
    EXPECT_EQ(prefs().getString("sound"), "On");
    EXPECT_EQ(prefs().getInt("Best Score"), 0);
    EXPECT_EQ(prefs().getInt("NumberOfPickUps"), 0);
    // Each key must really be stored, which reading a 0 does not show by itself.
    for (const char* key : {"LaunchCounter", "GamesPlayed", "Best Score", "NumberOfPickUps"})
        EXPECT_TRUE(prefs().hasKey(key)) << key;
}

TEST_F(SplashTest, LaterLaunchesOnlyCount) {
    launch();
    prefs().setInt("NumberOfPickUps", 55);
    prefs().setString("sound", "Off");
    const auto before = prefs().entries();
    launch();
    EXPECT_EQ(prefs().getInt("LaunchCounter"), 2);
    const auto after = prefs().entries();
    // Equal sizes let the two lists be compared index by index; a key added or dropped by the
    // launch fails here.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        if (after[i].key == "LaunchCounter") continue;
        EXPECT_EQ(after[i].key, before[i].key);
        EXPECT_EQ(after[i].intValue, before[i].intValue) << after[i].key;
        EXPECT_EQ(after[i].stringValue, before[i].stringValue) << after[i].key;
    }
    launch();
    EXPECT_EQ(prefs().getInt("LaunchCounter"), 3);
}

TEST_F(SplashTest, LoadsGamePlayAfterThreeSecondsOfGameTime) {
    struct Case {
        float timeScale;
        int framesBefore;  // 0.5 s frames that must not load yet
    };
    // Both cases reach 3 s of game time on the frame after framesBefore: 5 x 0.5 = 2.5 s, then
    // 3.0; at half speed 11 x 0.25 = 2.75 s, then 3.0. These steps are exact in binary, so
    // reaching exactly 3 must be enough to load.
    for (const Case c : {Case{1.0f, 5}, Case{0.5f, 11}}) {
        SCOPED_TRACE(c.timeScale);
        engine.setTimeScale(1);
        // The first case ends in "GamePlay", so the second needs a fresh splash scene and
        // countdown.
        engine.scenes().loadNow("Splash");
        // The first frame puts setTime back to 3 whatever the scene said.
        for (GameObject* g : engine.objects())
            if (auto* s = g ? g->getComponent<SplashController>() : nullptr) s->setTime = 100;
        engine.setTimeScale(c.timeScale);
        for (int i = 0; i < c.framesBefore; ++i) engine.step(0.5f);
        EXPECT_EQ(engine.scenes().activeName(), "Splash");
        engine.step(0.5f);
        EXPECT_EQ(engine.scenes().activeName(), "GamePlay");
    }
}
