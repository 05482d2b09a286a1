// The real hop scenes played headless by the bot: the lane stays endless and pooled over
// hundreds of hops, and a game over leaves its traces in the settings store and data folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "hop/cube_controller.hpp"
#include "hop/hop_bot.hpp"
#include "hop/player_controller_hoppy.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/physics.hpp"
#include "platform/rendering/render.hpp"
#include "platform/core/scenes.hpp"
#include "platform/storage/settings_store.hpp"
#include "scenes/hop_scenes.hpp"
#include "skins/models_controller.hpp"

using namespace platform;

namespace {

// Scene objects in play, without the short-lived gem pick-up effects (a burst of particles
// each, destroyed one second later).
size_t objectsBesidesEffects(const Engine& engine) {
    size_t n = 0;
    for (const GameObject* g : engine.objects()) {
        // The name test runs on the topmost ancestor, so a particle parented under an effect is
        // left out together with it.
        const GameObject* root = g;
        while (root->transform().parent()) root = root->transform().parent();
        // rfind with position 0 matches only at the start of the name, so "GemsExplosion" followed
        // by any suffix still counts as an effect.
        if (root->name().rfind("GemsExplosion", 0) != 0) ++n;
    }
    return n;
}

// Gives each test its own data folder, named by process id, seed and test name so that parallel
// runs don't share files. The skin catalogue is static and outlives an engine, hence the reset on
// both sides.
struct HopEndToEnd : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        skins::ModelsController::instance = {};
        dir = std::filesystem::temp_directory_path() /
              ("cubehop-e2e-" + std::to_string(::getpid()) + "-" +
               std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by a run that died before TearDown would otherwise supply old saved data.
        std::filesystem::remove_all(dir);
    }
    void TearDown() override {
        skins::ModelsController::instance = {};
        std::filesystem::remove_all(dir);
    }
};

}  // namespace

TEST_F(HopEndToEnd, BotPlaysHundredsOfHopsOnAPooledLane) {
    LogCapture quiet;
    EngineConfig config;
    config.dataFolder = dir;
    config.seed = 7;
    Engine engine(config);
    scenes::registerHopScenes(engine);
    engine.scenes().loadNow("Splash");

    hop::HopBotConfig bc;
    bc.seed = 3;
    bc.games = 1;
    bc.maxScore = 300;
    bc.slipChancePerPoint = 0;  // a steady bot: the game ends when it stops steering
    hop::HopBot bot(bc);
    std::vector<hop::HopGameResult> results;
    bot.onGameFinished = [&](const hop::HopGameResult& r) { results.push_back(r); };

    // 0 means no baseline yet; the first frame at score 5 sets it, and later frames are compared
    // with it.
    size_t objectsInPlay = 0;
    int maxScoreSeen = -1;
    float gravityAt300 = 0;
    // At most 36000 frames, ten simulated minutes: a bot that gets stuck fails the result count
    // below instead of hanging the test.
    for (int frame = 0; frame < 60 * 60 * 10 && results.empty(); ++frame) {
        // The bot acts before the step so that its input belongs to the frame about to run.
        bot.beforeFrame(engine);
        engine.step(1.0f / 60.0f);
        auto* ball = engine.findObjectOfType<hop::PlayerControllerHoppy>();
        // The ball is looked up anew each frame because scene loads replace objects; frames
        // without a running game are skipped.
        if (!ball || !ball->gameStarted || ball->gameOver) continue;
        if (ball->score == 5 && objectsInPlay == 0) objectsInPlay = objectsBesidesEffects(engine);
        if (ball->score > 5 && ball->score < 300) {
            // The lane's cubes and gems are pooled: nothing is created or destroyed while it runs.
            EXPECT_EQ(objectsBesidesEffects(engine), objectsInPlay) << "at score " << ball->score;
        }
        maxScoreSeen = std::max(maxScoreSeen, ball->score);
        // Stays 0 if no frame shows score 300, which then fails the gravity check.
        if (ball->score == 300) gravityAt300 = engine.physics().gravity().y;
    }
    // Stops here on a missing result, since results[0] is read below.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_GE(maxScoreSeen, 300);
    EXPECT_FLOAT_EQ(gravityAt300, -75.0f);
    EXPECT_EQ(results[0].score, engine.prefs().getInt("Best Score"));
    EXPECT_EQ(engine.prefs().getInt("GamesPlayed"), 1);
    EXPECT_EQ(engine.prefs().getString("HasLauncedBefore"), "Yes");
    EXPECT_GT(engine.prefs().getInt("NumberOfPickUps"), 0);
    ASSERT_FALSE(engine.render().captureRequests.empty());
    EXPECT_EQ(engine.render().captureRequests.back().file, dir / "screenshot.png");
    EXPECT_TRUE(std::filesystem::exists(dir / "modelsInfo.dat"));
    EXPECT_EQ(engine.prefs().getString("ModelsHaveBeenSavedBefore"), "Yes");
}

// Plays two games twice with the same engine and bot seeds but separate, emptied folders, so
// stored values from the first run can't influence the second.
TEST_F(HopEndToEnd, SeededRunsRepeatExactly) {
    auto play = [&](const std::filesystem::path& folder) {
        LogCapture quiet;
        std::filesystem::remove_all(folder);
        EngineConfig config;
        config.dataFolder = folder;
        config.seed = 11;
        Engine engine(config);
        scenes::registerHopScenes(engine);
        engine.scenes().loadNow("Splash");
        hop::HopBotConfig bc;
        bc.seed = 5;
        bc.games = 2;
        hop::HopBot bot(bc);
        std::vector<int> scores;
        bot.onGameFinished = [&](const hop::HopGameResult& r) { scores.push_back(r.score); };
        for (int frame = 0; frame < 60 * 60 * 20 && !bot.done(); ++frame) {
            bot.beforeFrame(engine);
            engine.step(1.0f / 60.0f);
        }
        std::filesystem::remove_all(folder);
        return scores;
    };
    auto a = play(dir / "a");
    auto b = play(dir / "b");
    // Without the count, two runs that both ended early with equal scores would pass as a repeat.
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a, b);
}
