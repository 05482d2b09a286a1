/*
 * Exercises the local game services: signing in, reporting achievement progress, and the screen
 * that lists it. Calls return at once and their callbacks run during a later engine step, so the
 * tests collect answers in a list and step before checking it. Progress lives in the engine's data
 * folder and is read back by a second engine on the same folder, while the signed-in state is not
 * kept.
 */
#include "platform/services/game_services.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/services/services.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Makes its calls from inside a frame, as game code does.
struct Reporter : Behaviour<Reporter> {
    // Runs once: update empties this before calling it, so the following frames do not repeat the
    // calls.
    std::function<void()> onUpdate;
    void update() override {
        if (onUpdate) std::exchange(onUpdate, nullptr)();
    }
};

// Holds the data folder for a test and the helpers that look into an engine. Engines are locals of
// the test bodies, so they are destroyed before the destructor here removes the folder.
class LocalGameServicesTest : public testing::Test {
protected:
    static fs::path freshFolder() {
        static std::atomic<int> counter{0};
        return fs::temp_directory_path() / ("cubehop-games-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    }
    ~LocalGameServicesTest() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // The cast is unchecked, so it holds only while the engine's game services really are the
    // local ones. It is needed to reach the failure switches.
    static LocalGameServices& games(Engine& e) { return static_cast<LocalGameServices&>(*e.services().gameServices); }
    // Returns the text of each object named "Row", in the order the engine finds them. An empty
    // result means that no achievements screen is open, or that it has no rows.
    static std::vector<std::string> rows(Engine& e) {
        std::vector<std::string> out;
        GameObject* screen = e.find("Achievements Screen");
        if (!screen) return out;
        for (Text* t : e.findObjectsOfType<Text>())
            if (t->gameObject().name() == "Row") out.push_back(t->text);
        return out;
    }

    fs::path dir_ = freshFolder();
};

TEST_F(LocalGameServicesTest, ReportsAreConfirmedOnALaterFrameAndKeptAcrossRuns) {
    {
        Engine engine(EngineConfig{dir_});
        auto& reporter = engine.createObject("Game").addComponent<Reporter>();
        engine.step(0.016f);
        std::vector<std::string> heard;
        // Setting the calls up here makes them run inside the next step, which is what separates
        // the frame of the call from the frame of the answer.
        reporter.onUpdate = [&] {
            games(engine).signIn([&](bool ok) { heard.push_back(ok ? "signIn+" : "signIn-"); });
            games(engine).reportProgress("first_jump", 40, [&](bool ok) { heard.push_back(ok ? "a+" : "a-"); });
            games(engine).reportProgress("collector", 100, [&](bool ok) { heard.push_back(ok ? "b+" : "b-"); });
        };
        engine.step(0.016f);
        EXPECT_TRUE(heard.empty());  // not in the frame of the call
        engine.step(0.016f);
        // The answers come in the order of the calls, all in the one step after them.
        EXPECT_EQ(heard, (std::vector<std::string>{"signIn+", "a+", "b+"}));
    }
    Engine later(EngineConfig{dir_});
    EXPECT_DOUBLE_EQ(games(later).progress("first_jump"), 40);
    EXPECT_FALSE(games(later).isSignedIn());  // signing in is per run
    // The list is ordered by id and not by time of report: "collector" was reported second but
    // comes first.
    const auto list = games(later).achievements();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].achievementId, "collector");
    EXPECT_EQ(list[1].achievementId, "first_jump");
}

TEST_F(LocalGameServicesTest, SwitchesMakeSignInAndReportsFailUntilTurnedOff) {
    Engine engine;
    LocalGameServices& g = games(engine);
    std::vector<std::string> heard;
    // Builds a callback that records its label with + or -. The label is copied because the
    // callback outlives this call, while the list is shared by reference.
    auto note = [&](std::string what) { return [&heard, what](bool ok) { heard.push_back(what + (ok ? "+" : "-")); }; };

    g.setSignInFails(true);
    g.signIn(note("signIn"));
    engine.step(0.016f);
    EXPECT_FALSE(g.isSignedIn());

    g.setSignInFails(false);
    g.setReportsFail(true);
    g.signIn(note("signIn"));
    g.reportProgress("first_jump", 50, note("offline"));
    // These calls were made between steps, so a single step delivers their answers.
    engine.step(0.016f);
    EXPECT_DOUBLE_EQ(g.progress("first_jump"), 0);  // a refused report keeps nothing

    // Turned off only after the refusal was delivered. The refused 50 is not retried, so the
    // progress has to be reported again.
    g.setReportsFail(false);
    g.reportProgress("first_jump", 50, note("synced"));
    engine.step(0.016f);
    // The two switches are independent: the second sign-in succeeds while the report made beside
    // it is refused.
    EXPECT_EQ(heard, (std::vector<std::string>{"signIn-", "signIn+", "offline-", "synced+"}));
    EXPECT_DOUBLE_EQ(g.progress("first_jump"), 50);
}

TEST_F(LocalGameServicesTest, TheAchievementsScreenListsProgressAndCloses) {
    Engine engine;
    LocalGameServices& g = games(engine);
    g.showAchievements();
    engine.step(0.016f);
    EXPECT_EQ(rows(engine), std::vector<std::string>{"No achievements yet"});

    // An empty callback is accepted for callers who do not need the answer.
    g.signIn({});
    g.reportProgress("first_jump", 40, {});
    g.reportProgress("collector", 100, {});
    g.showAchievements();  // replaces the open screen
    engine.step(0.016f);
    // Exactly two rows also proves that the earlier screen, with its "No achievements yet" row, is
    // gone.
    EXPECT_EQ(rows(engine), (std::vector<std::string>{"collector: 100%", "first_jump: 40%"}));

    GameObject* close = engine.find("Close");
    ASSERT_NE(close, nullptr);
    close->getComponent<Button>()->press();
    // The screen is looked for only after a step has followed the press.
    engine.step(0.016f);
    EXPECT_EQ(engine.find("Achievements Screen"), nullptr);
}

}  // namespace
}  // namespace platform
