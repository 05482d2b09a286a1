// The bot plays through the on-screen controls: it clears level 1 and goes on to level 2,
// and revives through a ready video.
#include "runner/runner_bot.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "tests/runner/level_fixture.hpp"

using namespace platform;
using runner::testing::kFrame;
using runner::testing::LevelWorld;

namespace {

TEST(RunnerBotTest, ClearsLevelOneAndGoesOnToLevelTwo) {
    LevelWorld w;
    w.load(1);
    runner::RunnerBotConfig config;
    config.lastLevel = 1;
    runner::RunnerBot bot(config);
    std::vector<runner::RunnerAttempt> attempts;
    bot.onAttempt = [&](const runner::RunnerAttempt& a) { attempts.push_back(a); };
    for (int frame = 0; frame < 60 * 120 && !bot.done(); ++frame) {
        bot.beforeFrame(w.engine);
        w.engine.step(kFrame);
    }
    ASSERT_TRUE(bot.done());
    EXPECT_FALSE(bot.gaveUp());
    ASSERT_FALSE(attempts.empty());
    EXPECT_TRUE(attempts.back().won);
    EXPECT_EQ(attempts.back().level, 1);
    EXPECT_GT(attempts.back().score, int(w.gsm().winVariation));
    EXPECT_EQ(w.engine.prefs().getInt("ItsLeveln"), 2);
    EXPECT_EQ(w.gsm().levelBeingEntered(), 2) << "the level scene was reloaded for level 2";
    EXPECT_FALSE(runner::GameSceneManager::gameStarted);
}

TEST(RunnerBotTest, PressesOnlyTheControlsTheLevelShows) {
    struct Case {
        int level;
        bool jet, flip;
    } cases[] = {{5, false, false}, {15, true, false}, {60, true, true}};
    for (const Case& c : cases) {
        LevelWorld w;
        w.load(c.level);
        w.gsm().StartGame();  // the controls show once the run is under way
        w.steps(1);
        auto shown = [&](const char* name) {
            GameObject* g = w.engine.find(name);
            return g != nullptr && g->activeInHierarchy();
        };
        EXPECT_TRUE(shown("JumpButton")) << c.level;
        EXPECT_EQ(shown("JetPackButton"), c.jet) << c.level;
        EXPECT_EQ(shown("GravityButton"), c.flip) << c.level;
    }
}

TEST(RunnerBotTest, RevivesThroughAReadyVideoAndRetriesWithoutOne) {
    for (bool ready : {true, false}) {
        LevelWorld w;
        w.load(3);
        w.ads->ready = ready;
        runner::RunnerBotConfig config;
        config.lastLevel = 3;
        config.maxAttemptsPerLevel = 1;
        runner::RunnerBot bot(config);
        std::vector<runner::RunnerAttempt> attempts;
        bot.onAttempt = [&](const runner::RunnerAttempt& a) { attempts.push_back(a); };
        // Start, then end the run by hand as a deadly hit would.
        for (int i = 0; i < 120 && !runner::GameSceneManager::gameStarted; ++i) {
            bot.beforeFrame(w.engine);
            w.engine.step(kFrame);
        }
        ASSERT_TRUE(runner::GameSceneManager::gameStarted);
        w.gsm().OnGameOver();
        for (int i = 0; i < 240 && w.gsm().gameOver; ++i) {
            bot.beforeFrame(w.engine);
            w.engine.step(kFrame);
        }
        if (ready) {
            EXPECT_EQ(w.ads->shows.size(), 1u);
            EXPECT_FALSE(w.gsm().gameOver);
            EXPECT_TRUE(attempts.empty()) << "a revived attempt goes on";
        } else {
            EXPECT_TRUE(w.ads->shows.empty());
            ASSERT_EQ(attempts.size(), 1u);
            EXPECT_FALSE(attempts[0].won);
        }
    }
}

}  // namespace
