/*
 * Prepares the saved challenges and the simulated server batch as files, starts the example scene
 * on them and reads the rows of the panel it contains. The files must be written before the scene
 * is launched, since the kit and the panel take their state from them. The tests then cover how a
 * row is drawn for finished, skipped and absent challenges, how a new challenge replaces a skipped
 * one behind a cover that fades, and what the panel does without its service.
 */
#include "retention/ui/daily_challenges_panel.hpp"

#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/storage/json.hpp"
#include "tests/retention/kit_fixture.hpp"

namespace retention {
namespace {

using platform::JsonValue;

// The example scene with the shipped configuration, on the test's folder.
class DailyChallengesPanelTest : public testing_kit::KitTest {
protected:
    // The three frames after loading let the kit read its files and the panel fill its rows, so
    // callers can inspect the rows at once.
    UI::DailyChallenges& launchScene() {
        launch();
        scenes::registerKitScene(*engine_, scenes::defaultKitConfigFile());
        engine_->scenes().loadNow("Kit");
        step(3);
        auto* panel = engine_->findObjectOfType<UI::DailyChallenges>();
        EXPECT_TRUE(panel);
        return *panel;
    }
    // Builds one challenge as JSON through the same record conversion the kit's types use, so the
    // saved text keeps the field names of DailyChallenge. Maximum progress is fixed at 5 and the
    // reward at 7 coins, which the tests expect as "5/5" and "7".
    static std::string challenge(const char* id, const char* action, float progress, bool completed, bool skipped,
                                 int64_t date) {
        DailyChallenge c;
        c.challengeId = id;
        c.name = id;
        c.actionId = action;
        c.progress = progress;
        c.maxProgress = 5;
        c.completed = completed;
        c.skipped = skipped;
        c.startDate = date;
        c.rewardId = "coins";
        c.rewardAmount = 7;
        return platform::writeJson(platform::recordToJson(c));
    }
    // Today's list as saved, and a simulated batch of today so nothing new arrives.
    void saveToday(const std::vector<std::string>& challenges) {
        std::string list;
        // A comma goes in front of each entry but the first, so an empty vector gives a valid
        // empty array.
        for (const auto& c : challenges) list += (list.empty() ? "" : ",") + c;
        writeFile("TodaysChallenges.txt", "{\"challenges\":[" + list + "]}\n");
        writeFile("ServerChallenges.txt",
                  "{\"startDate\":\"" + std::to_string(nowSeconds()) + "\",\"challenges\":[]}\n");
    }
};

TEST_F(DailyChallengesPanelTest, RowsShowProgressMarksAndOnlyTheChallengesThatExist) {
    const int64_t today = nowSeconds();
    // Two challenges for three rows: one finished, one skipped at half its progress, and nothing
    // for the last row.
    saveToday({challenge("done", "x", 5, true, false, today), challenge("skip", "y", 2.5f, false, true, today)});
    auto& panel = launchScene();
    ASSERT_EQ(panel.ui.size(), 3u);
    const auto& done = panel.ui[0];
    EXPECT_TRUE(done.challengeDoneImage->gameObject().activeSelf());
    EXPECT_FALSE(done.challengeSkipButton->gameObject().activeSelf());
    EXPECT_FALSE(done.skipped->activeSelf());
    EXPECT_EQ(done.challengeProgressText->text, "5/5");
    EXPECT_EQ(done.challengeRewardAmount->text, "7");
    const auto& skipped = panel.ui[1];
    EXPECT_TRUE(skipped.skipped->activeSelf());
    EXPECT_FALSE(skipped.challengeDoneImage->gameObject().activeSelf());
    EXPECT_FALSE(skipped.challengeSkipButton->gameObject().activeSelf());
    // A fraction is kept, while whole numbers are printed without decimals, as in "5/5" above.
    EXPECT_EQ(skipped.challengeProgressText->text, "2.5/5");
    EXPECT_FALSE(panel.ui[2].row->activeSelf());  // no third challenge: the row is hidden
}

TEST_F(DailyChallengesPanelTest, AnArrivingChallengeIsCoveredThenShownAndItsSkipButtonSkipsIt) {
    // One day is 86400 seconds. The saved challenges carry yesterday's date, so the batch dated
    // now counts as newer and its challenge can take the place of a skipped one.
    const int64_t yesterday = nowSeconds() - 86400;
    saveToday({challenge("a", "x", 0, false, false, yesterday), challenge("b", "y", 0, false, false, yesterday),
               challenge("c", "z", 0, false, false, yesterday)});
    // A newer batch is waiting on the simulated server.
    writeFile("ServerChallenges.txt",
              "{\"startDate\":\"" + std::to_string(nowSeconds()) + "\",\"challenges\":[" +
                  R"({"challengeId":"n","name":"New","actionId":"w","maxProgress":"3","rewardId":"coins","rewardAmount":"1"}]})");
    auto& panel = launchScene();
    auto& row = panel.ui[1];
    row.challengeSkipButton->press();  // skips "b"; "n" arrives in row 1
    EXPECT_TRUE(DailyChallenges::todaysChallenges->challenges[1]->challengeId == "n");
    EXPECT_EQ(row.challengeNameText->text, "b");  // still covered by the wait
    // The data changes at once but the row follows later: at 0.7 s the cover is still visible, at
    // 0.95 s the new texts are in place, and at 1.25 s the cover is fully transparent.
    stepSeconds(0.7f);
    EXPECT_GT(row.hidePanel->color.a, 0.2f);
    stepSeconds(0.25f);
    EXPECT_EQ(row.challengeNameText->text, "New");
    EXPECT_EQ(row.challengeProgressText->text, "0/3");
    stepSeconds(0.3f);
    EXPECT_FLOAT_EQ(row.hidePanel->color.a, 0);
    platform::LogCapture log;
    // The same button now has to act on "n". Had it kept the id it was first set up with, "b"
    // would be skipped again and log the warning ruled out below.
    row.challengeSkipButton->press();
    EXPECT_TRUE(DailyChallenges::todaysChallenges->challenges[1]->skipped);
    EXPECT_TRUE(log.contains(platform::LogLevel::Info, "n Skipped Challenge"));
    EXPECT_FALSE(log.contains(platform::LogLevel::Warning, "b Challenge aready skipped"));
}

TEST_F(DailyChallengesPanelTest, WithoutTheServiceThePanelRemovesItself) {
    launch();
    auto& object = engine_->createObject("Panel");
    // No kit object was created here, so the panel finds no service when it starts, logs the error
    // and is gone within the two frames.
    object.addComponent<UI::DailyChallenges>();
    platform::LogCapture log;
    step(2);
    EXPECT_TRUE(log.contains(platform::LogLevel::Error, "Enable DailyChallenges in Retention script first!"));
    EXPECT_FALSE(engine_->findObjectOfType<UI::DailyChallenges>());
}

}  // namespace
}  // namespace retention
