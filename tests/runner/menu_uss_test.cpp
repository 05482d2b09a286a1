// The in-level menu's states, the revive onto the course that still stands, retry, next
// level, and the main menu's coins.
#include "runner/menu_uss.hpp"

#include <gtest/gtest.h>

#include "platform/ui/button.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "runner/block_controller.hpp"
#include "runner/main_menu_manager.hpp"
#include "tests/runner/level_fixture.hpp"

using namespace platform;
using runner::testing::kFrame;
using runner::testing::LevelWorld;

namespace {

struct MenuState {
    float timeScale;
    bool pauseMenu, pauseButton, adButton, paused;
};

MenuState stateOf(const LevelWorld& w) {
    const runner::MenuUSS& m = w.menu();
    return {w.engine.time().timeScale, w.active(m.pauseMenuUI), w.active(m.PauseButton), w.active(m.ADButton),
            m.GameIsPaused};
}

void expectState(const LevelWorld& w, MenuState want, const char* name) {
    const MenuState s = stateOf(w);
    EXPECT_EQ(s.timeScale, want.timeScale) << name;
    EXPECT_EQ(s.pauseMenu, want.pauseMenu) << name;
    EXPECT_EQ(s.pauseButton, want.pauseButton) << name;
    EXPECT_EQ(s.adButton, want.adButton) << name;
    EXPECT_EQ(s.paused, want.paused) << name;
}

TEST(MenuUSSTest, StateTableThroughPauseGameOverReviveAndWin) {
    LevelWorld w;
    w.load(3);
    w.gsm().StartGame();
    w.steps(2);
    runner::MenuUSS& m = w.menu();
    expectState(w, {1, false, true, false, false}, "playing");
    EXPECT_FALSE(w.gsm().gameOverText->enabled()) << "the start screen's TAP! is gone in play";
    m.Pause();
    expectState(w, {0, true, false, false, true}, "paused");
    m.UnPause();
    expectState(w, {1, false, true, false, false}, "unpaused");
    w.gsm().OnGameOver();
    expectState(w, {0, true, true, true, false}, "game over");
    EXPECT_FALSE(w.active(m.ResumeButton));
    m.ReviveAD();
    expectState(w, {0, true, false, false, true}, "revived");
    EXPECT_TRUE(w.active(m.ResumeButton));
    m.UnPause();
    expectState(w, {1, false, true, false, false}, "playing again");
    w.gsm().OnGameWin();
    expectState(w, {1, false, true, false, false}, "won");
    EXPECT_FALSE(w.active(m.ResumeButton));
}

TEST(MenuUSSTest, NoVideoReadyLeavesEverythingAsItWas) {
    LevelWorld w;
    w.load(12);
    w.gsm().StartGame();
    w.steps(2);
    w.gsm().OnGameOver();
    w.ads->ready = false;
    w.menu().ReviveAD();
    w.menu().NextLevel();
    EXPECT_TRUE(w.gsm().gameOver);
    EXPECT_TRUE(w.ads->shows.empty());
    EXPECT_EQ(w.engine.prefs().getInt("ItsLeveln"), 12);
    EXPECT_FALSE(w.engine.scenes().loadPending());
}

TEST(MenuUSSTest, NextLevelStoresTheNextNumberAndReloadsTheSameScene) {
    LevelWorld w;
    w.load(12);
    const int here = w.engine.scenes().activeIndex();
    const int loads = w.engine.scenes().loadCount();
    w.menu().NextLevel();
    w.steps(1);
    EXPECT_EQ(w.engine.prefs().getInt("ItsLeveln"), 13);
    EXPECT_EQ(w.engine.scenes().activeIndex(), here);
    EXPECT_EQ(w.engine.scenes().loadCount(), loads + 1);
    EXPECT_EQ(w.ads->shows, std::vector<std::string>{"rewardedVideo"});
}

TEST(MenuUSSTest, ReviveStandsAtTheCheckpointWhenTheCourseIsThereAndOnTheCourseOtherwise) {
    struct Case {
        float checkpointX, playerX;
        bool atCheckpoint;
    } cases[] = {{150, 200, true}, {0, 400, false}, {0, 50, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playerX);
        LevelWorld w;
        w.load(10);
        runner::GameSceneManager& g = w.gsm();
        g.StartGame();
        w.steps(1);
        hazards::GameMaster::instance->lastCheckpointPos3D = Vec3(c.checkpointX, 0.5f, 0);
        // Run the course out to the player's x: blocks behind 96 go.
        for (float x = 0; x <= c.playerX; x += 8) {
            w.playerAt({x, 0, 0});
            g.GameDifficultyFunction();
            w.steps(1);
        }
        g.OnGameOver();
        w.menu().ReviveAD();
        const Vec3 p = w.player().transform().position();
        if (c.atCheckpoint) {
            EXPECT_EQ(p, Vec3(c.checkpointX, 0.5f, 0));
        } else {
            EXPECT_GT(p.x, c.checkpointX) << "the origin's course is gone";
            EXPECT_GE(p.x + 1e-3f, c.playerX - 96 - 32);
        }
        EXPECT_FALSE(g.gameOver);
        EXPECT_TRUE(g.scoreText->enabled());
        EXPECT_FALSE(g.gameOverText->enabled());
        EXPECT_TRUE(w.player().isPlumber);
        EXPECT_TRUE(w.menu().GameIsPaused) << "the revived run waits for resume";
    }
}

TEST(MenuUSSTest, RestartClearsTheCheckpointBeforeReloading) {
    LevelWorld w;
    w.load(5);
    hazards::GameMaster::instance->lastCheckpointPos3D = Vec3(30, 2, 0);
    w.menu().Restart();
    EXPECT_EQ(hazards::GameMaster::instance->lastCheckpointPos3D, Vec3(0.0f));
    EXPECT_TRUE(w.engine.scenes().loadPending());
    w.steps(3);
    EXPECT_EQ(w.player().transform().position(), Vec3(0.0f)) << "at the origin, held there until the tap";
}

TEST(MainMenuManagerTest, CoinsPerPressAndAHundredTwoSecondsAfterAVideo) {
    LevelWorld w;
    w.engine.scenes().loadNow("MainMenu");
    w.steps(1);
    auto* mm = w.engine.findObjectOfType<runner::MainMenuManager>();
    ASSERT_NE(mm, nullptr);
    runner::GameManager::CoinCount = 5;
    mm->IncrementCoins();
    EXPECT_EQ(int(runner::GameManager::CoinCount), 6);
    mm->IncrementCoinsByAd();
    EXPECT_FALSE(mm->adCoin->interactable);
    w.steps(int(1.9f / kFrame));
    EXPECT_EQ(int(runner::GameManager::CoinCount), 6);
    EXPECT_FALSE(mm->adCoin->interactable);
    w.steps(12);
    EXPECT_EQ(int(runner::GameManager::CoinCount), 106);
    EXPECT_TRUE(mm->adCoin->interactable);
    w.steps(int(1.1f / kFrame));
    EXPECT_EQ(mm->currentCoinText->text, "106");
    w.ads->ready = false;
    mm->IncrementCoinsByAd();
    EXPECT_TRUE(mm->adCoin->interactable);
    // A refresh interval of zero refreshes every frame instead of spinning in one.
    mm->frequency = 0;
    w.steps(int(1.1f / kFrame));
    runner::GameManager::CoinCount = 7;
    w.steps(2);
    EXPECT_EQ(mm->currentCoinText->text, "7");
}

}  // namespace
