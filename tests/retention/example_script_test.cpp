/*
 * Drives the example script in a loaded kit scene, then the built game command, and checks what a
 * player would see: panels, stored counts, log lines and printed events. The in-process tests
 * start runs on one data folder, so a value stored in one run is there in the next launch of the
 * same test. The command tests run the binary through the shell with its output redirected to a
 * file, then search that text for expected lines. Those searches leave out the parts that may
 * vary, such as a challenge's goal.
 */
#include "retention/example_script.hpp"

#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <thread>

#include "platform/core/scenes.hpp"
#include "platform/storage/json.hpp"
#include "platform/ui/animation_player.hpp"
#include "platform/storage/settings_store.hpp"
#include "retention/daily_rewards.hpp"
#include "retention/ui/player_xp.hpp"
#include "tests/retention/kit_fixture.hpp"
#include "tests/support/raw_connection.hpp"

namespace retention {
namespace {

class ExampleScriptTest : public testing_kit::KitTest {
protected:
    // Each call ends the run before it, because launch() destroys the old engine. A reference
    // returned by an earlier call must not be used after that. The three frames let the scene run
    // a little before the caller looks at it.
    ExampleScript& launchScene() {
        launch();
        scenes::registerKitScene(*engine_, scenes::defaultKitConfigFile());
        engine_->scenes().loadNow("Kit");
        step(3);
        return *engine_->findObjectOfType<ExampleScript>();
    }
};

TEST_F(ExampleScriptTest, OnlyALevelUpOpensTheXpPanel) {
    ExampleScript& ex = launchScene();
    platform::GameObject* panel = ex.playerXpPanel.get();
    ASSERT_TRUE(panel);
    // 40 XP stays below the first goal of 100, so the gain is counted but the panel must stay
    // closed.
    ex.AddXp(40);
    step(1);
    EXPECT_FALSE(panel->activeSelf());
    ex.AddXp(70);  // crosses the first threshold of 100
    step(2);
    EXPECT_TRUE(panel->activeSelf());
    auto* xp = panel->getComponent<PlayerXP>();
    // The total is now 40 + 70 = 110, enough for level 2. The panel shows the last gain, +70, and
    // not the total.
    EXPECT_EQ(xp->playerLevelText->text, "Level 2");
    EXPECT_EQ(xp->xpGainedText->text, "+70");
    EXPECT_TRUE(xp->levelUpTag->activeSelf());
    EXPECT_TRUE(xp->xpGainedText->gameObject().getComponent<platform::AnimationPlayer>()->isPlaying());
}

TEST_F(ExampleScriptTest, CompleteOneDayGrantsTheNextRewardAtTheNextLaunch) {
    // This reference is good for the first run only, which is why the script is looked up again
    // after the next launch.
    ExampleScript& ex = launchScene();
    EXPECT_EQ(engine_->prefs().getInt("RETENTION_DAILY_OPEN_COUNT"), 1);
    EXPECT_TRUE(ex.dailyRewardPanel->activeSelf());  // the reward was rolled at launch
    // The fixture's clock has not moved, so this second launch falls on the same day and no reward
    // is rolled; the type reads -1.
    launchScene();
    EXPECT_EQ(DailyRewards::instance->reward->rewardType, -1);
    engine_->findObjectOfType<ExampleScript>()->CompleteOneDay();
    launchScene();
    // The count is 2 after three launches, so the repeated launch on the same day did not add to
    // it.
    EXPECT_EQ(engine_->prefs().getInt("RETENTION_DAILY_OPEN_COUNT"), 2);
    EXPECT_EQ(DailyRewards::instance->reward->dayNumber, "2");
}

// A service switched off still hears every registration the scene makes, each with the
// service's own line (the example's listeners, the level badge's read and listener).
TEST_F(ExampleScriptTest, ListenersOfAServiceThatIsOffAreLogged) {
    auto config = platform::parseJsonObject(platform::readTextFile(scenes::defaultKitConfigFile()), "config");
    ASSERT_TRUE(config);
    (*config)["playerLevel"]["usePlayerLevel"] = false;
    (*config)["collectibles"]["useCollectibles"] = false;
    (*config)["dailyChallenges"]["jsonFile"] =
        (scenes::defaultKitConfigFile().parent_path() / (*config)["dailyChallenges"]["jsonFile"].get<std::string>())
            .string();
    // The edited copy goes to the test's own folder, away from the shipped files, so the catalogue
    // path was made absolute first.
    writeFile("off.kit.json", platform::writeJson(*config));
    launch();
    // Capturing has to start before the scene is registered and loaded, or the lines logged while
    // it is built would be missed.
    platform::LogCapture log;
    scenes::registerKitScene(*engine_, dir_ / "off.kit.json");
    engine_->scenes().loadNow("Kit");
    step(3);
    size_t level = 0, collectibles = 0;
    for (const auto& r : log.records()) {
        // A comparison adds 1 when it holds and 0 when it does not, so this counts the records
        // that match in both severity and text.
        level += r.level == platform::LogLevel::Error && r.text == "Enable Player Level in the inspector";
        collectibles += r.level == platform::LogLevel::Error && r.text == "Collectibles is not available in inspector!";
    }
    EXPECT_EQ(level, 3u);  // the example's listener, the badge's first read and its listener
    EXPECT_GE(collectibles, 1u);
}

// The command: presses in order, the kit's events printed.
TEST(KitCommandTest, HeadlessPressesPrintTheKitsEvents) {
    const auto dir = std::filesystem::temp_directory_path() / ("cubehop-kit-cmd-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // The output file lies beside the data folder, not in it: the folder has just been removed,
    // and the shell opens the file before the game starts.
    const std::string out = (dir.string() + ".out");
    const std::string cmd = std::string(GAME_BINARY_DIR) + "/game kit --headless --seed 3 --data-dir " + dir.string() +
                            " --press AddCurrency:coins --press DailyChallengeAction:jump --press AddXp:350"
                            " --press BuyCurrency:gems:0 --clock +1d > " + out + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string text = platform::readTextFile(out);
    // AddXp:350 uses up the first goal of 100 and leaves 250. That is more than the next goal of
    // 150, yet one gain raises only one level. The 20 coins from the first press do not cover the
    // gems package, so that purchase is refused.
    for (const char* line : {"press AddCurrency:coins\ncurrency coins 20 (+20)\n", "press AddXp:350\n",
                             "level 2, xp 250/150 (+350, level up)\n", "daily reward day 1: ", "challenges today: ",
                             "purchase gems package 0: refused, not enough coins\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n---\n" << text;
    std::filesystem::remove_all(dir);
    std::filesystem::remove(out);
}

// With the reference challenge server on loopback and the kit in server mode, today's
// challenges come from the server.
TEST(KitCommandTest, TodaysChallengesArriveFromTheChallengeServer) {
    const auto dir = std::filesystem::temp_directory_path() / ("cubehop-kit-server-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The port is chosen before anything starts because the configuration and the server's command
    // line must carry the same number.
    const int port = testsupport::freeLoopbackPort();
    const auto scenesDir = scenes::defaultKitConfigFile().parent_path();
    auto config = platform::parseJsonObject(platform::readTextFile(scenes::defaultKitConfigFile()), "config");
    ASSERT_TRUE(config);
    (*config)["dailyChallenges"]["tabType"] = 1;
    (*config)["dailyChallenges"]["hostUrl"] = "http://127.0.0.1:" + std::to_string(port) + "/";
    (*config)["dailyChallenges"]["jsonFile"] = (scenesDir / "retention_challenges.json").string();
    ASSERT_TRUE(platform::writeFileAtomic(dir / "server.kit.json", platform::writeJson(*config)));

    const std::string game = std::string(GAME_BINARY_DIR) + "/game";
    const std::string server = game + " challenge-server --port " + std::to_string(port) + " --catalogue " +
                               (scenesDir / "challenge_catalogue.json").string() + " --seconds 20 >/dev/null 2>&1 &";
    // The trailing & puts the server in the background, so status 0 says only that the shell
    // started it, not that it is listening yet.
    ASSERT_EQ(std::system(server.c_str()), 0);
    httplib::Client probe("127.0.0.1", port);
    std::string document;
    // Up to 600 tries with 25 ms between them give about 15 seconds of waiting, less than the 20
    // passed to the server. The first non-empty body with status 200 ends the loop.
    for (int i = 0; i < 600 && document.empty(); ++i) {  // a loaded machine starts it slowly
        if (auto res = probe.Get("/"); res && res->status == 200) document = res->body;
        else std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ASSERT_FALSE(document.empty());
    auto served = platform::parseJsonObject(document, "served");
    ASSERT_TRUE(served);
    // The id and action are read from the served document, so the test does not depend on which
    // challenges the server picks.
    const std::string firstId = (*served)["challenges"][0]["challengeId"].get<std::string>();
    const std::string firstAction = (*served)["challenges"][0]["actionId"].get<std::string>();

    const std::string out = (dir / "kit.out").string();
    const std::string kit = game + " kit --headless --data-dir " + (dir / "data").string() + " --kit-config " +
                            (dir / "server.kit.json").string() + " --press DailyChallengeAction:" + firstAction +
                            " --seconds 1 > " + out + " 2>/dev/null";
    ASSERT_EQ(std::system(kit.c_str()), 0);
    const std::string text = platform::readTextFile(out);
    // The first challenge starts at 0, and the one press of its own action must bring it to 1.
    EXPECT_NE(text.find("challenges today: " + firstId + " 0/"), std::string::npos) << text;
    EXPECT_NE(text.find("challenge 0 " + firstId + " 1/"), std::string::npos) << text;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace retention
