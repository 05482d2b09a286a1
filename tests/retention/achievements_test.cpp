/*
 * Checks how achievement progress moves between memory, Achievements.txt and the game service,
 * using a fake service that keeps each report and answers it when completePending is called. That
 * gap lets a test look at the state while a report is under way and again once the answer is in. A
 * test that launches twice plays two starts of the app over the same save directory. Collectible
 * cards are configured as well, because completing an achievement counts as an unlock action
 * there.
 */
#include "retention/achievements.hpp"

#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/services/fakes/recording_game_services.hpp"
#include "platform/services/services.hpp"
#include "retention/collectibles.hpp"
#include "tests/retention/kit_fixture.hpp"

namespace retention {
namespace {

using platform::LogCapture;
using platform::LogLevel;
using platform::RecordingGameServices;

// Builds one configured achievement whose id also serves as its name. Tests call it anew for each
// launch, so progress from an earlier launch can't come back through a shared object.
AchievementPtr achievement(const char* id, float max, float progress = 0) {
    auto a = std::make_shared<Achievement>();
    a->name = id;
    a->achievementId = id;
    a->maxProgress = max;
    a->progress = progress;
    return a;
}

class AchievementsTest : public testing_kit::KitTest {
protected:
    // Each run gets a fresh game-services fake: signed out unless the test signs in.
    void launchAchievements(std::vector<AchievementPtr> configured, bool signedIn) {
        launch();
        auto services = std::make_unique<RecordingGameServices>();
        // The raw pointer is taken before ownership moves into the engine below; each launch
        // replaces it.
        services_ = services.get();
        // Sign-in is settled before the frames below run, because the start itself syncs and
        // reports when signed in.
        services_->setSignedIn(signedIn);
        engine_->services().gameServices = std::move(services);
        Retention& kit = scenes::createKitObject(*engine_);
        kit.achievements->useAchievements = true;
        kit.achievements->achievements = std::move(configured);
        kit.collectibles.useCollectibles = true;
        // Lets a completed achievement unlock a card. With two cards, a second, mistaken unlock
        // would still have one to take and would show.
        kit.collectibles.achievementUnlock = true;
        for (const char* id : {"c1", "c2"}) {
            auto card = std::make_shared<Collectible>();
            card->id = id;
            kit.collectibles.collectibels.push_back(card);
        }
        // After these frames the save file is there and the launch's sync has sent its reports, so
        // tests can check both straight away.
        step(2);
    }
    RecordingGameServices* services_ = nullptr;
};

TEST_F(AchievementsTest, OfflineProgressIsSavedUnsyncedAndSentByTheNextSync) {
    launchAchievements({achievement("die", 10), achievement("idle", 5)}, false);
    EXPECT_EQ(file("Achievements.txt"),
              "{\"useAchievements\":true,\"achievements\":[{\"name\":\"die\",\"achievementId\":\"die\",\"progress\":0.0,"
              "\"maxProgress\":10.0,\"syncedWithGameService\":false},{\"name\":\"idle\",\"achievementId\":\"idle\","
              "\"progress\":0.0,\"maxProgress\":5.0,\"syncedWithGameService\":false}]}\n");
    LogCapture log;
    Achievements::IncrementProgress("die", 3);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "User not authenticated"));
    EXPECT_TRUE(services_->reports.empty());

    launchAchievements({achievement("die", 10), achievement("idle", 5)}, true);  // next launch, signed in
    // The configuration passed to this launch starts at 0, so the 3 can only have been read from
    // the file.
    EXPECT_FLOAT_EQ(Achievements::GetAchievementInfo("die")->progress, 3);
    ASSERT_EQ(services_->reports.size(), 1u);  // "idle" at 0 is not reported
    EXPECT_EQ(services_->reports[0].achievementId, "die");
    // Reports carry a percentage: 3 of 10 is 30.
    EXPECT_DOUBLE_EQ(services_->reports[0].progress, 30);
    // Sending is not enough; the flag turns true only with the service's answer.
    EXPECT_FALSE(Achievements::GetAchievementInfo("die")->syncedWithGameService);
    services_->completePending();
    EXPECT_TRUE(Achievements::GetAchievementInfo("die")->syncedWithGameService);
    Achievements::SyncWithGameService();  // saves what was confirmed; sends nothing new
    EXPECT_EQ(services_->reports.size(), 1u);
    EXPECT_NE(file("Achievements.txt").find("\"progress\":3.0,\"maxProgress\":10.0,\"syncedWithGameService\":true"),
              std::string::npos);
}

// Crossing the maximum, or landing exactly on it, completes the achievement once.
TEST_F(AchievementsTest, ReachingTheMaximumReportsOnceAndCountsOneUnlockAction) {
    struct Case {
        float increment;
        double percent;
        const char* saved;
    };
    // Starting from 9 of 10, adding 5 gives 14, reported as 140 percent and saved uncut, while
    // adding 1 lands on 10 and 100 percent.
    for (const Case& c : {Case{5, 140, "\"progress\":14.0"}, Case{1, 100, "\"progress\":10.0"}}) {
        SCOPED_TRACE(c.increment);
        // The file wins over the configuration, so without this the second case would start from
        // the saved 14 and not from 9.
        std::filesystem::remove(dir_ / "Achievements.txt");
        launchAchievements({achievement("die", 10, 9)}, true);
        // The launch has already reported the starting 9; that report is answered and forgotten so
        // the count below covers the increment alone.
        services_->completePending();
        services_->reports.clear();
        std::vector<std::string> unlocked;
        Collectibles::AddOnCollectibleUnlockListener([&](const std::string& id) { unlocked.push_back(id); });
        LogCapture log;
        Achievements::IncrementProgress("die", c.increment);
        ASSERT_EQ(services_->reports.size(), 1u);
        EXPECT_DOUBLE_EQ(services_->reports[0].progress, c.percent);
        EXPECT_TRUE(log.contains(LogLevel::Info, "Achievement Complete"));
        EXPECT_EQ(unlocked.size(), 1u);
        // Saved at once, before the answer comes: quitting now loses nothing.
        EXPECT_NE(file("Achievements.txt").find(c.saved), std::string::npos);
        // Switched off only after the report was made; the answer below is still a success.
        services_->reportsSucceed = false;
        services_->completePending();
        EXPECT_TRUE(log.contains(LogLevel::Info, "Server: True"));
        Achievements::IncrementProgress("die", 1);
        EXPECT_TRUE(log.contains(LogLevel::Info, "Achievement Completed Already"));
        EXPECT_EQ(services_->reports.size(), 1u);
    }
}

TEST_F(AchievementsTest, AFailedReportStaysUnsynced) {
    launchAchievements({achievement("die", 4)}, true);
    services_->reportsSucceed = false;
    Achievements::IncrementProgress("die", 1);
    LogCapture log;
    services_->completePending();
    EXPECT_TRUE(log.contains(LogLevel::Info, "Server: False"));
    // Still unsynced in memory and on disk, so the progress remains due, as it does after offline
    // play.
    EXPECT_FALSE(Achievements::GetAchievementInfo("die")->syncedWithGameService);
    EXPECT_NE(file("Achievements.txt").find("\"syncedWithGameService\":false"), std::string::npos);
}

TEST_F(AchievementsTest, WithoutAPositiveMaximumNothingIsReported) {
    // Capturing begins before the launch because the error comes from the start, not from the
    // increment.
    LogCapture log;
    launchAchievements({achievement("broken", 0, 2)}, true);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Achievement broken has no positive maxProgress; not reported"));
    Achievements::IncrementProgress("broken", 1);
    EXPECT_TRUE(services_->reports.empty());
    // The increment is dropped as well: 2 stays 2 and does not become 3.
    EXPECT_FLOAT_EQ(Achievements::GetAchievementInfo("broken")->progress, 2);
}

TEST_F(AchievementsTest, AchievementsConfiguredLaterJoinTheSavedFile) {
    launchAchievements({achievement("old", 10)}, false);
    Achievements::IncrementProgress("old", 2);
    launchAchievements({achievement("old", 10), achievement("new", 3)}, false);
    ASSERT_TRUE(Achievements::GetAchievementInfo("new"));
    EXPECT_FLOAT_EQ(Achievements::GetAchievementInfo("old")->progress, 2);  // the file stays authoritative
    EXPECT_NE(file("Achievements.txt").find("\"achievementId\":\"new\""), std::string::npos);
    LogCapture log;
    Achievements::IncrementProgress("missing", 1);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Achievement doesn't exist"));
}

TEST_F(AchievementsTest, AnUnreadableFileIsKeptAsideAndTheConfigurationUsed) {
    // A number no float holds would be read as infinity and saved as null, so the next launch
    // would lose the file: it is refused like any other bad value.
    for (const char* text : {"{\"achievements\":[{\"progress\":\"lots\"}]}\n",
                             "{\"achievements\":[{\"achievementId\":\"die\",\"maxProgress\":1.5e47}]}\n"}) {
        // Clears what the previous text left, so the check below can't pass on an old copy.
        std::filesystem::remove(dir_ / "Achievements.txt.corrupt");
        writeFile("Achievements.txt", text);
        launchAchievements({achievement("die", 10)}, false);
        EXPECT_TRUE(exists("Achievements.txt.corrupt")) << text;
        ASSERT_TRUE(Achievements::GetAchievementInfo("die")) << text;
        EXPECT_EQ(Achievements::GetAchievementInfo("die")->maxProgress, 10) << text;
    }
}

}  // namespace
}  // namespace retention
