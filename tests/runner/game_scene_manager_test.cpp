// The level scene manager: the difficulty table, the course built ahead and torn down
// behind, the failures of bad templates, the progress bar, score, game over, the win and
// the level bonus, camera steps and themes.
#include "runner/game_scene_manager.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "platform/rendering/camera.hpp"
#include "platform/rendering/material.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "runner/block_controller.hpp"
#include "runner/spike_controller.hpp"
#include "scenes/runner_view_fit.hpp"
#include "tests/runner/level_fixture.hpp"

using namespace platform;
using runner::BlockController;
using runner::GameSceneManager;
using runner::testing::kFrame;
using runner::testing::LevelWorld;

namespace {

// Expected results for one level. In the endless row veryHard is -1 because that is the marker the
// test plants beforehand, and winOverVariation is not compared.
struct DifficultyRow {
    int level;
    const char* text;
    float speed;  // all three speed fields; 0: left as they were
    float easy, normal, hard, veryHard, winOverVariation;
    bool endless;
};

// Rows of the table at their edges; the endless row keeps veryHard and WinFloat.
const DifficultyRow kRows[] = {
    {0, "OO", 0, 256, 1536, 2048, -1, -1, true},   {1, "1", 0, 32, 0, 0, 0, 32, false},
    {5, "5", 0, 160, 0, 0, 0, 160, false},         {6, "6", 12, 192, 384, 0, 0, 384, false},
    {10, "10", 12, 320, 640, 0, 0, 640, false},    {11, "11", 12, 192, 768, 0, 0, 768, false},
    {20, "20", 12, 192, 768, 0, 0, 768, false},    {21, "21", 12, 128, 512, 768, 0, 768, false},
    {30, "30", 12, 128, 512, 768, 0, 768, false},  {31, "31", 12, 128, 512, 960, 0, 960, false},
    {40, "40", 12, 128, 512, 960, 0, 960, false},  {41, "41", 12, 64, 640, 1344, 0, 1344, false},
    {49, "49", 12, 64, 640, 1344, 0, 1344, false}, {50, "50", 12, 64, 256, 1152, 1536, 1536, false},
    {500, "500", 12, 64, 256, 1152, 1536, 1536, false},
};

TEST(GameSceneManagerTest, DifficultyTableRowByRow) {
    for (const DifficultyRow& row : kRows) {
        SCOPED_TRACE("level " + std::to_string(row.level));
        // A new world for each row, so that distances, speeds and the spawn location left by one
        // level can't make the next one pass.
        LevelWorld w;
        w.load(1);
        GameSceneManager& g = w.gsm();
        runner::PlayerController& p = w.player();
        g.veryHardDistance = -1;  // marks "unchanged"
        // 77 serves both kinds of row: the endless row must leave it alone, and a numbered level
        // must use it as the spawn x before replacing it.
        g.WinFloat = 77;
        g.currentLevel = row.level;
        // Three different speeds, so a row that leaves them alone is told apart from one that sets
        // them, and a mix-up between the fields shows.
        p.minSpeed = 1;
        p.currentSpeed = 2;
        p.maxSpeed = 3;
        g.GameDifficultyFunction();
        EXPECT_EQ(g.currentLevelText->text, row.text);
        EXPECT_EQ(g.veryEasyDistance, 0);
        EXPECT_EQ(g.easyDistance, row.easy);
        EXPECT_EQ(g.normalDistance, row.normal);
        EXPECT_EQ(g.hardDistance, row.hard);
        EXPECT_EQ(g.veryHardDistance, row.veryHard);
        if (row.endless) {
            EXPECT_EQ(g.WinFloat, 77);
            EXPECT_EQ(g.spawnLocation->transform().position(), Vec3(-100, -100, 0));
            EXPECT_EQ(p.minSpeed, 9);
            EXPECT_EQ(p.currentSpeed, 12);
            EXPECT_EQ(p.maxSpeed, 15);
            EXPECT_EQ(p.accelerationTime, 1);
        } else {
            // For level 5 this is winVariation + 160, the end of its last tier.
            EXPECT_EQ(g.WinFloat, g.winVariation + row.winOverVariation);
            // The spawn location moves before WinFloat is recomputed: the previous value.
            EXPECT_EQ(g.spawnLocation->transform().position(), Vec3(77, 0, 0));
            // Level 5 has speed 0 and expects the planted 1, 2, 3; level 6 has speed 12 and
            // expects 12, 12, 12.
            const float expect[3] = {row.speed ? row.speed : 1, row.speed ? row.speed : 2, row.speed ? row.speed : 3};
            EXPECT_EQ(p.minSpeed, expect[0]);
            EXPECT_EQ(p.currentSpeed, expect[1]);
            EXPECT_EQ(p.maxSpeed, expect[2]);
        }
    }
}

// x of every placed block of one stream, in placement order.
std::vector<float> startsOf(const GameSceneManager& g, bool hazards) {
    std::vector<float> xs;
    // Both streams share g.blocks, so they are told apart by name: rfind(..., 0) == 0 is a prefix
    // test, and comparing its result with hazards selects one stream or the other. References to
    // destroyed blocks are skipped.
    for (const auto& b : g.blocks)
        if (b && (b->gameObject().name().rfind("Coin", 0) == 0 || b->gameObject().name().rfind("HighCoins", 0) == 0) == hazards)
            xs.push_back(b->transform().position().x);
    return xs;
}

TEST(GameSceneManagerTest, FirstFrameOfPlayFillsBothStreamsFromTheirPointersToTheHorizon) {
    LevelWorld w;
    w.load(3);
    GameSceneManager& g = w.gsm();
    w.playerAt({0, 0, 0});
    g.StartGame();
    w.steps(1);
    // Each pointer is the x where its stream goes on. With the player at 0, one frame has to bring
    // both at least 96 ahead.
    EXPECT_GE(g.pointerScenarioBlocks, 96);
    EXPECT_GE(g.pointerHazardBlocks, 96);
    const auto scenario = startsOf(g, false), hazard = startsOf(g, true);
    ASSERT_FALSE(scenario.empty());
    ASSERT_FALSE(hazard.empty());
    // The streams start at different places, the scenario at 16 and the hazards at 4, so the two
    // pointers can't be merged into one.
    EXPECT_FLOAT_EQ(scenario.front(), 16);
    EXPECT_FLOAT_EQ(hazard.front(), 4);
    // Blocks abut: each starts where the one before ended.
    for (size_t i = 1; i < scenario.size(); ++i) EXPECT_GT(scenario[i], scenario[i - 1]);
}

TEST(GameSceneManagerTest, TierFollowsThePlayerNotTheNewBlock) {
    LevelWorld w;
    w.load(3);  // easy up to 96, then win pieces
    GameSceneManager& g = w.gsm();
    g.StartGame();
    // Puts the player at x, asks for a short stretch of course and returns the names of the blocks
    // added by that call. Blocks already in the list are left out by starting at its old size.
    auto placedAt = [&](float x) {
        w.playerAt({x, 0, 0});
        const size_t before = g.blocks.size();
        g.pointerScenarioBlocks = x + 50;  // one or two blocks short of the horizon
        g.GameDifficultyFunction();
        std::string names;
        for (size_t i = before; i < g.blocks.size(); ++i)
            if (g.blocks[i]) names += g.blocks[i]->gameObject().name() + " ";
        return names;
    };
    // With the player at 50 the pointer is at 100, already past the easy limit of 96, yet no win
    // piece may come. With the player at 97 the tier has changed and win pieces must come.
    const std::string at50 = placedAt(50), at97 = placedAt(97);
    EXPECT_EQ(at50.find("WinPiece"), std::string::npos) << at50;
    EXPECT_NE(at97.find("WinPiece"), std::string::npos) << at97;
}

TEST(GameSceneManagerTest, ABlockExactly96BehindStaysAndGoesOnceFurther) {
    LevelWorld w;
    w.load(1);
    GameSceneManager& g = w.gsm();
    GameObject& block = w.engine.createObject("Probe");
    block.addComponent<BlockController>().size = 1;
    block.transform().setPosition({4, 0, 0});
    // The spike is not entered in g.blocks, but it has to be removed by the same distance rule as
    // the block.
    GameObject& spike = w.engine.createObject("ProbeSpike");
    spike.addComponent<runner::SpikeController>();
    spike.transform().setPosition({4, 0, 0});
    w.steps(1);
    // Replaces the course by the probe alone, so that an empty list later on means that this very
    // block was dropped.
    g.blocks.assign(1, Ref<BlockController>(block.getComponent<BlockController>()));
    // The probe stands at 4, so 100 is exactly 96 ahead of it and 100.01 just over; the comparison
    // has to be strict.
    w.playerAt({100, 0, 0});
    g.DestroyLBlocks();
    w.steps(1);
    EXPECT_TRUE(Ref<GameObject>(block)) << "exactly 96 behind stays";
    EXPECT_TRUE(Ref<GameObject>(spike));
    const Ref<GameObject> blockRef(block), spikeRef(spike);  // taken while they still stand
    w.playerAt({100.01f, 0, 0});
    g.DestroyLBlocks();
    // The list is emptied within the call, while the objects themselves are checked only after a
    // further frame.
    EXPECT_TRUE(g.blocks.empty());
    w.steps(1);
    EXPECT_FALSE(blockRef);
    EXPECT_FALSE(spikeRef);
}

TEST(GameSceneManagerTest, EndlessCourseHidesTheLevelAndPlacesOnlyHardBlocksFarOut) {
    LevelWorld w;
    // The stored level 7 must not matter in the endless scene: currentLevel becomes 0, which
    // selects the endless row of the table.
    w.load(7, "Endless");
    GameSceneManager& g = w.gsm();
    g.StartGame();
    w.steps(2);
    EXPECT_EQ(g.currentLevel, 0);
    EXPECT_FALSE(g.currentLevelText->enabled());
    // Capture starts after the opening frames, so their easier blocks don't appear in the log.
    LogCapture log;
    // 2000 lies between the endless limits 1536 (normal) and 2048 (hard), so the blocks placed
    // here come from the hard tier.
    w.playerAt({2000, 0, 0});
    g.pointerScenarioBlocks = 2000;
    g.AllFunctionsEndless();
    EXPECT_TRUE(log.contains(LogLevel::Info, "hard scenario"));
    EXPECT_FALSE(log.contains(LogLevel::Info, "win scenario"));
    EXPECT_FALSE(log.contains(LogLevel::Info, "normal scenario"));
}

TEST(GameSceneManagerTest, StoredLevelZeroInALevelScenePlaysTheEndlessCourse) {
    LevelWorld w;
    w.load(0);
    GameSceneManager& g = w.gsm();
    g.StartGame();
    w.steps(2);
    // The label and the distance of 256 both come from the table row of level 0, so the stored
    // level alone is enough to select the endless course.
    EXPECT_EQ(g.currentLevelText->text, "OO");
    EXPECT_EQ(g.easyDistance, 256);
}

TEST(GameSceneManagerTest, UnusableTemplatesAreReportedOnceAndLeaveTheirStreamAlone) {
    LevelWorld w;
    w.load(1);
    GameSceneManager& g = w.gsm();
    g.StartGame();
    w.steps(1);
    {
        LogCapture log;
        g.hazardBlockTemplates.clear();
        const float pointer = g.pointerHazardBlocks;
        // Moves the horizon well past the pointer, so both calls below really need new blocks.
        w.playerAt({200, 0, 0});
        g.SpawnCoins();
        g.SpawnCoins();
        // The pointer must stay where it is: moving it without placing a block would leave a gap
        // in the stream.
        EXPECT_EQ(g.pointerHazardBlocks, pointer);
        EXPECT_EQ(log.count(LogLevel::Error), 1u);
        EXPECT_NE(log.records().back().text.find("Prefabs/Blocks/Hazards"), std::string::npos);
    }
    {
        LogCapture log;
        GameObject& flat = w.engine.createTemplate("Flat0");
        // A block of size 0 would leave the pointer where it was, so a fill that ran until the
        // horizon was reached would never end.
        flat.addComponent<BlockController>().size = 0;
        g.winPieces.assign(1, Ref<GameObject>(flat));
        const float pointer = g.pointerScenarioBlocks;
        g.TestMode();  // win pieces only
        EXPECT_EQ(g.pointerScenarioBlocks, pointer);
        ASSERT_EQ(log.count(LogLevel::Error), 1u);
        bool named = false;
        // Searches all records for the template's name, since the error need not be the last thing
        // logged.
        for (auto& r : log.records()) named |= r.text.find("Flat0") != std::string::npos;
        EXPECT_TRUE(named);
    }
}

TEST(GameSceneManagerTest, ProgressSliderAndAGoalAtTheOrigin) {
    LevelWorld w;
    w.load(1);
    GameSceneManager& g = w.gsm();
    g.finalGoal->transform().setPosition({200, 0, 0});
    w.playerAt({0, 0, 0});
    g.PercentageCal();
    // At the start of the course the bar shows 0.1, not 0.
    EXPECT_FLOAT_EQ(g.slider->value(), 0.1f);
    w.playerAt({200, 0, 0});
    g.PercentageCal();
    EXPECT_FLOAT_EQ(g.slider->value(), 1.0f);
    w.playerAt({100, 0, 0});
    // A goal at x = 0 gives no length to divide by, so the bar must keep the 1.0 of the call
    // before.
    g.finalGoal->transform().setPosition({0, 0, 0});
    g.PercentageCal();
    EXPECT_FLOAT_EQ(g.slider->value(), 1.0f) << "a goal at x = 0 leaves the bar as it is";
}

TEST(GameSceneManagerTest, ScoreIsFloorOfXPlusCoinPointsAndSaturates) {
    LevelWorld w;
    w.load(1);
    GameSceneManager& g = w.gsm();
    // -0.5 tells floor from truncation: floor gives -1, truncation 0. In the last row 1e9 and 2e9
    // each fit an int but their sum of 3e9 does not, so the limit has to apply to the sum.
    struct Case {
        float x, multiplier;
        int score;
    } cases[] = {{10.7f, 7, 17}, {-0.5f, 0, -1}, {3e9f, 0, INT_MAX}, {1e9f, 2e9f, INT_MAX}};
    for (const Case& c : cases) {
        // A height of 1 keeps the player inside the vertical bounds, so no game over interferes.
        w.playerAt({c.x, 1, 0});
        g.scoreMultiplier = c.multiplier;
        g.PlayerFunction();
        EXPECT_EQ(g.score, c.score) << c.x;
        EXPECT_EQ(g.scoreText->text, std::to_string(c.score));
    }
}

TEST(GameSceneManagerTest, OutOfBoundsIsStrict) {
    // The limits -2 and 32 themselves still count as inside; only beyond them does the run end.
    struct Case {
        float y;
        bool over;
    } cases[] = {{-2.5f, true}, {-2, false}, {32, false}, {32.01f, true}};
    for (const Case& c : cases) {
        // A game over sets the time scale to 0, so each case gets its own world.
        LevelWorld w;
        w.load(1);
        w.playerAt({5, c.y, 0});
        w.gsm().PlayerFunction();
        EXPECT_EQ(w.gsm().gameOver, c.over) << c.y;
        EXPECT_EQ(w.engine.time().timeScale, c.over ? 0.0f : 1.0f);
    }
}

TEST(GameSceneManagerTest, BestScoreOnlyForABetterScore) {
    LevelWorld w;
    // Stored before the level loads, so the scene starts with a record of 40 already in place.
    w.engine.prefs().setInt("HighScore", 40);
    w.load(1);
    GameSceneManager& g = w.gsm();
    // A marker text: a tie at 40 must neither store anything nor touch the label.
    g.highScore->text = "shown";
    g.score = 40;
    g.OnGameOver();
    EXPECT_EQ(w.engine.prefs().getInt("HighScore"), 40);
    EXPECT_EQ(g.highScore->text, "shown");
    g.score = 41;
    g.OnGameOver();
    EXPECT_EQ(w.engine.prefs().getInt("HighScore"), 41);
    EXPECT_EQ(g.highScore2->text, "41");
    EXPECT_EQ(g.gameOverText->text, "41");
}

TEST(GameSceneManagerTest, WinStoresTheNextLevelAndPicksTheSceneByBuildPosition) {
    // Level 499 moves on to 500, while 500 stores 0, the level that plays the endless course. The
    // scene follows maxLevels: 3 loads build position 2, and 2 loads position 0.
    struct Case {
        int level;
        float maxLevels;
        int stored;
        int loaded;  // build position loaded
        int bonus;   // coins the level bonus pays
    } cases[] = {{499, 3, 500, 2, 25}, {500, 3, 0, 2, 25}, {12, 2, 13, 0, 5}, {15, 3, 16, 2, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        LevelWorld w;
        w.load(c.level);
        GameSceneManager& g = w.gsm();
        w.menu().maxLevels = c.maxLevels;
        g.currentLevel = c.level;
        runner::GameManager::CoinCount = 40;
        LogCapture log;
        // The sequence runs up to its first wait inside this call, which is why the text and the
        // coins can be checked before any frame is stepped.
        g.startSequence(g.GameWin(), "GameWin");
        EXPECT_EQ(g.gameOverText->text, "LEVEL " + std::to_string(c.level) + "! CLEARED");
        // The win pays the level bonus at once and the win panel says what it paid.
        EXPECT_EQ(int(runner::GameManager::CoinCount), 40 + c.bonus);
        w.steps(2);
        const GameObject* paid = w.engine.find("LEVEL BONUSValue");
        ASSERT_NE(paid, nullptr);
        EXPECT_TRUE(paid->getComponent<Text>()->isActiveAndEnabled());
        EXPECT_EQ(paid->getComponent<Text>()->text, "+" + std::to_string(c.bonus));
        // About 294 frames make 4.9 s, less the two already stepped. The 12 frames after the check
        // carry the run to about 5.1 s, past the 5 s wait.
        w.steps(int(4.9f / kFrame) - 2);
        EXPECT_EQ(w.engine.prefs().getInt("ItsLeveln"), c.level) << "not before 5 s";
        w.steps(12);
        EXPECT_EQ(w.engine.prefs().getInt("ItsLeveln"), c.stored);
        EXPECT_TRUE(log.contains(LogLevel::Info, "Load Nxt Level 1"));
        // The second message belongs to the wrap at level 500 alone; the first appears for every
        // row.
        EXPECT_EQ(log.contains(LogLevel::Info, "Load Nxt Level 2"), c.level >= 500);
        EXPECT_EQ(w.engine.scenes().activeIndex(), c.loaded);
        // This flag is class-wide and survives the scene change, so the win has to clear it or the
        // next level would begin already started.
        EXPECT_FALSE(GameSceneManager::gameStarted);
        EXPECT_EQ(int(runner::GameManager::CoinCount), 40 + c.bonus) << "paid once";
        // The loaded scene need not contain this label, so it is checked only where it is found.
        if (const GameObject* next = w.engine.find("LEVEL BONUSValue")) {
            EXPECT_FALSE(next->getComponent<Text>()->isActiveAndEnabled()) << "the next level starts without it";
        }
    }
}

// The win condition holds on several frames, each placing several win pieces: one win runs,
// so one win screen, one level bonus and one load of the next level.
TEST(GameSceneManagerTest, AWinConditionHeldOverFramesRunsOneWin) {
    LevelWorld w;
    w.load(1);
    GameSceneManager& g = w.gsm();
    g.StartGame();
    w.steps(1);
    g.currentLevel = 1;
    // Recomputes WinFloat for level 1 first, because the player's position below is derived from
    // it.
    g.GameDifficultyFunction();
    runner::PlayerController& p = w.player();
    p.inWinBlock = true;
    w.playerAt({g.WinFloat + 1, 0, 0});
    // All else needed for a win holds at this point, so the disabled collider alone must prevent
    // it.
    p.playerCollider->setEnabled(false);  // hit, waiting for the game over
    g.GameDifficultyFunction();
    EXPECT_FALSE(g.gameWinRunning()) << "a player already hit can't win";
    p.playerCollider->setEnabled(true);

    runner::GameManager::CoinCount = 0;
    int wins = 0;
    g.onLevelWon.addListener([&] { ++wins; });
    LogCapture log;
    int piecesPlaced = 0;
    for (int frame = 0; frame < 3; ++frame) {
        w.playerAt({g.WinFloat + 1 + float(frame), 0, 0});
        // Pulling the pointer back makes each call fill the same stretch again, so the win check
        // is met repeatedly within one frame.
        g.pointerScenarioBlocks = g.WinFloat;  // several win pieces this frame
        const size_t before = g.blocks.size();
        g.GameDifficultyFunction();
        piecesPlaced += int(g.blocks.size() - before);
        w.steps(1);
    }
    // More than 3 pieces in 3 frames means that at least one frame placed several.
    EXPECT_GT(piecesPlaced, 3);
    EXPECT_TRUE(g.gameWinRunning());
    w.steps(int(5.2f / kFrame));
    EXPECT_EQ(wins, 1);
    // A second win would show here as 10 coins.
    EXPECT_EQ(int(runner::GameManager::CoinCount), 5) << "the bonus of level 1, once";
    int loads = 0;
    // Compares the whole text, so that the "Load Nxt Level 2" message is not counted.
    for (auto& r : log.records()) loads += r.text == "Load Nxt Level 1";
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(w.engine.prefs().getInt("ItsLeveln"), 2);
}

TEST(GameSceneManagerTest, LevelBonusRowsAddUp) {
    // The bonus does not simply grow with the level: 15 pays 15 but 16 only 10, and 100 pays 45
    // but 101 only 25. The cases sit on both sides of these drops.
    struct Case {
        int level, coins;
    } cases[] = {{0, 0}, {1, 5}, {15, 15}, {16, 10}, {35, 25}, {50, 35}, {100, 45}, {101, 25}, {500, 25}};
    for (const Case& c : cases) {
        LevelWorld w;
        w.load(1);
        // Starting from 10 shows that the bonus is added to the coins, and that level 0 leaves
        // them as they were.
        runner::GameManager::CoinCount = 10;
        w.gsm().currentLevel = c.level;
        w.gsm().coinsBonus();
        EXPECT_EQ(int(runner::GameManager::CoinCount), 10 + c.coins) << c.level;
    }
    LevelWorld w;
    w.load(1);
    // Only 2 coins fit below the limit, while level 100 pays 45, so the sum has to stop at
    // INT_MAX.
    runner::GameManager::CoinCount = INT_MAX - 2;
    w.gsm().currentLevel = 100;
    w.gsm().coinsBonus();
    EXPECT_EQ(int(runner::GameManager::CoinCount), INT_MAX);
}

TEST(GameSceneManagerTest, CameraFollowsWithClampedFactors) {
    LevelWorld w;
    w.load(1);
    GameSceneManager& g = w.gsm();
    Transform& cam = g.mainCamera->transform();
    // The scene fits the camera offsets to the screen every frame; here they stay as set.
    w.engine.findObjectOfType<scenes::RunnerViewFit>()->setEnabled(false);
    g.xPlayerCamOffset = g.yPlayerCamOffset = g.zPlayerCamOffset = 0;
    cam.setPosition({0, 0, 0});
    w.playerAt({10, 0, 0});
    w.engine.setTimeScale(1);
    // A factor of 0.5 at 0.005 s is a rate of 100 per second, which would exceed 1 for steps
    // longer than 0.01 s. At an ordinary frame an unclamped factor would carry the camera past the
    // player.
    w.engine.step(0.005f);  // dt 0.005: the x factor is 0.5
    // The step may have moved the camera already, so it is put back before the one call that is
    // measured: half of the 10 to the player is 5.
    cam.setPosition({0, 0, 0});
    g.CameraFunction();
    EXPECT_NEAR(cam.position().x, 5, 1e-4);
    // Paused: dt 0, the camera moves only by its own offsets.
    w.engine.setTimeScale(0);
    // The delta comes from the last frame, so a frame has to run at time scale 0 before the call
    // sees dt 0. The player 10 ahead then has no pull, and xCamOffset adds its 1.
    w.engine.step(kFrame);
    g.xCamOffset = 1;
    cam.setPosition({0, 0, 0});
    g.CameraFunction();
    EXPECT_NEAR(cam.position().x, 1, 1e-5);
}

TEST(GameSceneManagerTest, ThemesRecolourSharedMaterialsAndToleratesShortLists) {
    LevelWorld w;
    w.load(1);
    GameSceneManager& g = w.gsm();
    g.changeColorDark();
    const Color dark = g.m_Material[1]->color();
    // Applied twice, since a theme must set its colours outright and not build on those already
    // there.
    g.changeColorDark();
    EXPECT_EQ(g.m_Material[1]->color(), dark);
    EXPECT_EQ(dark, (Color{0, 1, 0, 1}));
    EXPECT_EQ(g.mainCamera->backgroundColor, (Color{26 / 255.f, 26 / 255.f, 26 / 255.f, 1}));
    EXPECT_EQ(g.gameModeTextColor[2]->text, "(");
    g.changeColorLight();
    EXPECT_EQ(g.m_Material[0]->color(), Color::white());
    EXPECT_EQ(g.scoreText->color, (Color{0, 0, 0, 1}));

    // Leaves one list shortened and the other empty. The theme must log a single warning and still
    // colour the images that remain.
    g.Images.resize(2);
    g.gameModeTextColor.clear();
    LogCapture log;
    g.changeColorDark();
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
    EXPECT_EQ(g.Images[1]->color, Color::white());
}

}  // namespace
