// The in-level menu's states, the revive onto the course that still stands, retry, next
// level, and the main menu's coins.
#include "runner/menu_uss.hpp"

#include <gtest/gtest.h>

#include "hazards/checkpoints.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "runner/block_controller.hpp"
#include "runner/main_menu_manager.hpp"
#include "runner/spike_controller.hpp"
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

// Starts the run, runs the course out to x (blocks more than 96 behind go), ends the run and
// revives; returns where the revive put the player.
Vec3 dieAtAndRevive(LevelWorld& w, float x) {
    runner::GameSceneManager& g = w.gsm();
    g.StartGame();
    w.steps(1);
    for (float at = 0; at <= x; at += 8) {
        w.playerAt({at, 0, 0});
        g.GameDifficultyFunction();
        w.steps(1);
    }
    g.OnGameOver();
    w.menu().ReviveAD();
    return w.player().transform().position();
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
        hazards::GameMaster::instance->lastCheckpointPos3D = Vec3(c.checkpointX, 0.5f, 0);
        const Vec3 p = dieAtAndRevive(w, c.playerX);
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

hazards::Checkpoints& checkpointVolume(LevelWorld& w, Vec3 at) {
    GameObject& g = w.engine.createObject("Checkpoint");
    g.transform().setPosition(at);
    g.transform().setLocalScale(Vec3(4));
    g.addComponent<BoxCollider>().isTrigger = true;
    return g.addComponent<hazards::Checkpoints>();
}

// The retry clears the checkpoint, but the scene reloads only at the end of the frame and
// that frame's physics steps still run: a player standing in a checkpoint (as after a
// revive) must not write it back.
TEST(MenuUSSTest, RetryStartsAtTheOriginEvenFromInsideACheckpoint) {
    LevelWorld w;
    w.load(5);
    checkpointVolume(w, {30, 2, 0});
    w.steps(1);
    w.playerAt({30, 2, 0});
    w.steps(2);
    hazards::GameMaster& gm = *hazards::GameMaster::instance;
    ASSERT_EQ(gm.lastCheckpointPos3D, Vec3(30, 2, 0)) << "the player stands in the checkpoint";
    w.menu().Restart();
    EXPECT_EQ(gm.lastCheckpointPos3D, Vec3(0.0f));
    EXPECT_TRUE(w.engine.scenes().loadPending());
    w.steps(3);
    EXPECT_EQ(w.player().transform().position(), Vec3(0.0f)) << "at the origin, held there until the tap";
    EXPECT_EQ(gm.lastCheckpointPos3D, Vec3(0.0f));
}

// One deadly hit ends one life: neither the player's second solid collider (the key
// collector, reaching the obstacle a few hundredths of a second after the player's own
// collider, which is off by then) nor a fall out of bounds in the dying second may end the
// revived run a second time.
TEST(MenuUSSTest, ADeadlyHitEndsOneLifeOnceAndTheReviveCancelsWhatIsPending) {
    enum class Then { SecondContact, FallsOut };
    for (Then then : {Then::SecondContact, Then::FallsOut}) {
        SCOPED_TRACE(then == Then::SecondContact ? "second contact" : "falls out");
        LevelWorld w;
        w.load(3);
        runner::GameSceneManager& g = w.gsm();
        g.StartGame();
        w.steps(2);
        GameObject& spike = w.engine.createObject("Spike");
        spike.transform().setPosition({0, -50, 0});
        spike.addComponent<runner::SpikeController>();
        Collision hit;
        hit.gameObject = spike;
        runner::PlayerController& p = w.player();
        p.onCollisionEnter(hit);
        if (then == Then::SecondContact) {
            w.steps(3);
            const size_t running = w.engine.runningSequenceCount();
            p.onCollisionEnter(hit);
            EXPECT_EQ(w.engine.runningSequenceCount(), running) << "no second game-over sequence";
        } else {
            w.steps(int(0.5f / kFrame));
            w.playerAt({p.transform().position().x, -5, 0});
            w.steps(1);
        }
        w.steps(int(1.0f / kFrame));
        ASSERT_TRUE(g.gameOver);
        w.menu().ReviveAD();
        w.menu().UnPause();
        w.steps(int(0.6f / kFrame));
        EXPECT_FALSE(g.gameOver) << "the revived run goes on";
        EXPECT_EQ(w.engine.time().timeScale, 1);
    }
}

// The kept checkpoint belongs to the level it was touched in: a revive in another level
// does not jump to it (here far ahead of where the player died).
TEST(MenuUSSTest, ReviveTakesTheKeptCheckpointOnlyInItsOwnLevel) {
    struct Case {
        int touchedIn;
        Vec3 checkpoint;
        bool atCheckpoint;
    } cases[] = {{7, {419, 0.5f, 0}, false}, {8, {150, 0.5f, 0}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.touchedIn);
        LevelWorld w;
        w.load(c.touchedIn);
        hazards::Checkpoints& cp = checkpointVolume(w, c.checkpoint);
        w.steps(1);
        cp.onTriggerEnter(*w.player().playerCollider.get());
        w.load(8);
        const Vec3 p = dieAtAndRevive(w, 200);
        if (c.atCheckpoint) {
            EXPECT_EQ(p, c.checkpoint);
        } else {
            EXPECT_LT(p.x, 200) << "not ahead of where the player died";
            EXPECT_GE(p.x + 1e-3f, 200 - 96 - 32) << "on the course that still stands";
        }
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
