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

// A bot with its finished attempts recorded.
struct RecordedBot {
    explicit RecordedBot(runner::RunnerBotConfig config) : bot(config) {
        bot.onAttempt = [this](const runner::RunnerAttempt& a) { attempts.push_back(a); };
    }
    RecordedBot(const RecordedBot&) = delete;
    runner::RunnerBot bot;
    std::vector<runner::RunnerAttempt> attempts;
};

// Lets the bot play frame by frame until `until` holds or `most` frames have run.
template <class Until>
void playUntil(LevelWorld& w, runner::RunnerBot& bot, int most, Until until) {
    for (int i = 0; i < most && !until(); ++i) {
        bot.beforeFrame(w.engine);
        w.engine.step(kFrame);
    }
}

bool started() { return runner::GameSceneManager::gameStarted; }

TEST(RunnerBotTest, ClearsLevelOneAndGoesOnToLevelTwo) {
    LevelWorld w;
    w.load(1);
    runner::RunnerBotConfig config;
    config.lastLevel = 1;
    RecordedBot recorded(config);
    runner::RunnerBot& bot = recorded.bot;
    const auto& attempts = recorded.attempts;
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
        RecordedBot recorded(config);
        runner::RunnerBot& bot = recorded.bot;
        const auto& attempts = recorded.attempts;
        // Start, then end the run by hand as a deadly hit would.
        playUntil(w, bot, 120, started);
        ASSERT_TRUE(started());
        w.gsm().OnGameOver();
        playUntil(w, bot, 240, [&] { return !w.gsm().gameOver; });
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

// Plays `w`'s level until started, then wins it as the win pieces would, and goes on for a
// while after the reload.
void winTheLevel(LevelWorld& w, runner::RunnerBot& bot) {
    playUntil(w, bot, 120, started);
    ASSERT_TRUE(started());
    runner::GameSceneManager& g = w.gsm();
    w.player().inWinBlock = true;
    w.playerAt({g.WinFloat + 1, 0, 0});
    g.pointerScenarioBlocks = g.WinFloat;
    g.GameDifficultyFunction();
    ASSERT_TRUE(g.gameWinRunning());
    playUntil(w, bot, int(8.0f / kFrame), [&] { return bot.done(); });
}

// The bot stops after the last level it was asked for; after level 500 the next level is 0,
// the endless course, which comes after 500 and is not played unless asked for.
TEST(RunnerBotTest, StopsAfterTheLastLevelAskedForAndTheEndlessCourseComesAfterFiveHundred) {
    struct Case {
        int level, lastLevel;
        bool done;
    } cases[] = {{499, 500, false}, {500, 500, true}, {3, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        LevelWorld w;
        w.load(c.level);
        runner::RunnerBotConfig config;
        config.lastLevel = c.lastLevel;
        RecordedBot recorded(config);
        runner::RunnerBot& bot = recorded.bot;
        const auto& attempts = recorded.attempts;
        winTheLevel(w, bot);
        ASSERT_EQ(attempts.size(), 1u);
        EXPECT_TRUE(attempts[0].won);
        EXPECT_EQ(attempts[0].level, c.level);
        EXPECT_EQ(bot.done(), c.done);
        EXPECT_FALSE(bot.gaveUp());
        EXPECT_EQ(started(), !c.done) << "the next level is played only when asked for";
    }
}

// Level 0 is the endless course: it can't be won, so its runs are played on and never end
// in the bot giving up on the level.
TEST(RunnerBotTest, TheEndlessCourseOfLevelZeroIsPlayedOnNotGivenUp) {
    LevelWorld w;
    w.load(0);
    w.ads->ready = false;
    runner::RunnerBotConfig config;
    config.lastLevel = 0;
    config.maxAttemptsPerLevel = 1;
    RecordedBot recorded(config);
    runner::RunnerBot& bot = recorded.bot;
    const auto& attempts = recorded.attempts;
    for (int run = 0; run < 2; ++run) {
        playUntil(w, bot, 240, started);
        ASSERT_TRUE(started()) << "run " << run;
        w.gsm().OnGameOver();
        playUntil(w, bot, 240, [] { return !started(); });
    }
    ASSERT_EQ(attempts.size(), 2u);
    for (const auto& a : attempts) {
        EXPECT_EQ(a.level, 0);
        EXPECT_FALSE(a.won);
    }
    EXPECT_FALSE(bot.gaveUp());
    EXPECT_FALSE(bot.done());
}

}  // namespace
