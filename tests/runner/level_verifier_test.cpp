// The level verifier on real short levels: it finds a win, the win replays to a win with no
// bot, and the margin it gives holds for every press of the win.
#include "runner/level_verifier.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <csignal>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/component.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/input_recording.hpp"
#include "platform/core/scenes.hpp"
#include "platform/core/log.hpp"
#include "platform/services/fakes/recording_ads.hpp"
#include "platform/services/services.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/ui_input_replay.hpp"
#include "runner/game_scene_manager.hpp"
#include "scenes/runner_scenes.hpp"

namespace runner {
namespace {

void setUp(platform::Engine& engine) {
    engine.services().ads = std::make_unique<platform::RecordingAds>();
    scenes::registerRunnerScenes(engine);
}

AttemptResult replay(int level, uint64_t seed, const InputSequence& inputs) {
    AttemptConfig ac;
    ac.level = level;
    ac.seed = seed;
    ac.setUp = setUp;
    ac.botAfterInputs = false;
    return playAttempt(ac, inputs);
}

TEST(LevelVerifierTest, FindsAWinOfTwoShortLevelsThatReplaysToAWinWithinItsMargin) {
    platform::LogCapture quiet{false};
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        VerifierConfig vc;
        vc.level = level;
        vc.seed = 11;
        vc.setUp = setUp;
        vc.marginCap = 4;  // wide enough to tell a narrow press from a forgiving one, and quick
        const VerifyResult v = verifyLevel(vc);
        ASSERT_TRUE(v.won);
        EXPECT_FALSE(v.marginCut);
        ASSERT_GE(v.margin, 1);
        EXPECT_GT(v.hardestX, 0);

        // The found sequence alone (no bot past it) wins, and wins again: the replay is exact.
        const AttemptResult once = replay(level, 11, v.inputs), twice = replay(level, 11, v.inputs);
        EXPECT_TRUE(once.won);
        EXPECT_EQ(once.endFrame, twice.endFrame);
        EXPECT_EQ(once.inputs, twice.inputs);

        // The narrowest press wins from every start frame of a window exactly the margin wide
        // around its own, and not from the frames on either side of that window.
        const std::vector<Press> presses = pressesOf(v.inputs);
        const auto hardest = std::find_if(presses.begin(), presses.end(), [&](const Press& p) { return p.frame == v.hardestFrame; });
        ASSERT_NE(hardest, presses.end());
        auto wins = [&](int shift) { return replay(level, 11, shifted(v.inputs, *hardest, shift)).won; };
        int early = 0, late = 0;
        while (early + 1 < v.margin && hardest->frame - early > 0 && wins(-(early + 1))) ++early;
        while (early + late + 1 < v.margin && wins(late + 1)) ++late;
        EXPECT_EQ(early + late + 1, v.margin);
        if (v.margin < vc.marginCap) {
            EXPECT_FALSE(wins(late + 1));
        }
    }
}

TEST(LevelVerifierTest, SameLevelAndSeedGiveTheSameSearch) {
    platform::LogCapture quiet{false};
    VerifierConfig vc;
    vc.level = 3;
    vc.seed = 5;
    vc.setUp = setUp;
    const VerifyResult a = verifyLevel(vc), b = verifyLevel(vc);
    EXPECT_EQ(a.won, b.won);
    EXPECT_EQ(a.inputs, b.inputs);
    EXPECT_EQ(a.margin, b.margin);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.attempts, b.attempts);
}

size_t openFiles() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// Kills the copy of the process it runs in on its 300th frame (never the test's own process):
// every try of the search that gets that far dies with its copy.
struct KillCopies : platform::Component {
    pid_t owner = ::getpid();
    int frames = 0;
    void update() override {
        if (::getpid() != owner && ++frames == 300) ::raise(SIGKILL);
    }
    std::unique_ptr<platform::Component> clone() const override { return std::make_unique<KillCopies>(*this); }
};

// Searches whose copies run out of budget or are killed leave no process and no pipe behind.
TEST(LevelVerifierTest, NoProcessOrPipeOutlivesASearchCutShortOrKilled) {
    platform::LogCapture quiet{false};
    const size_t files = openFiles();
    VerifierConfig vc;
    vc.level = 60;
    vc.seed = 7;
    vc.setUp = setUp;
    vc.budgetFrames = 30000;
    const VerifyResult cut = verifyLevel(vc);
    EXPECT_FALSE(cut.won);
    EXPECT_GT(cut.attempts, 1) << cut.frames;

    vc.budgetFrames = 200'000;
    vc.setUp = [](platform::Engine& engine) {
        setUp(engine);
        platform::GameObject& killer = engine.createObject("killer");
        killer.addComponent<KillCopies>();
        engine.dontDestroyOnLoad(killer);
    };
    const VerifyResult killed = verifyLevel(vc);
    EXPECT_FALSE(killed.won);
    EXPECT_GE(quiet.count(platform::LogLevel::Warning), 1u);
    EXPECT_EQ(openFiles(), files);
    int status = 0;
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);  // no child at all
}

TEST(LevelVerifierTest, ABudgetTooSmallForTheLevelSaysNoWinAndWhereItDied) {
    platform::LogCapture quiet{false};
    VerifierConfig vc;
    vc.level = 60;
    vc.seed = 7;
    vc.setUp = setUp;
    vc.budgetFrames = 1;  // one attempt, the bot's own
    const VerifyResult v = verifyLevel(vc);
    if (v.won) GTEST_SKIP() << "the bot wins this level unaided";
    EXPECT_EQ(v.attempts, 1);
    ASSERT_EQ(v.deaths.size(), 1u);
    EXPECT_FLOAT_EQ(v.deaths[0], float(int(v.hardestX)));
    EXPECT_EQ(v.margin, 0);
}

}  // namespace
}  // namespace runner

namespace runner {
namespace {

// A win written as a replay file plays back to a win when the file is fed, frame by frame,
// into a fresh engine of the level and seed (the tap that starts the run is in the file too).
TEST(LevelVerifierTest, AWinWrittenAsAReplayFilePlaysBackToAWin) {
    platform::LogCapture quiet{false};
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("cubehop-verifier-" + std::to_string(::getpid()) + ".replay");
    VerifierConfig vc;
    vc.level = 2;
    vc.seed = 11;
    vc.setUp = setUp;
    vc.winReplay = file;
    const VerifyResult v = verifyLevel(vc);
    ASSERT_TRUE(v.won);
    ASSERT_TRUE(v.replayWritten);
    std::string error;
    std::optional<platform::InputRecording> recording = platform::readInputRecording(file, error);
    std::filesystem::remove(file);
    ASSERT_TRUE(recording) << error;
    EXPECT_EQ(recording->command, "runner --level 2");  // the command that replays it
    EXPECT_EQ(recording->seed, std::optional<uint64_t>(11));

    resetRunnerClassState();
    platform::EngineConfig ec;
    ec.seed = *recording->seed;
    platform::Engine engine(ec);
    setUp(engine);
    engine.prefs().setInt("ItsLeveln", 2);
    engine.scenes().loadNow("Level");
    platform::InputPlayer player(std::move(*recording));
    bool won = false;
    while (!player.done() && !won) {
        const float dt = player.feedNextFrame(engine.input(), [&](const platform::InputEvent& e) { platform::applyUiInput(engine, e); });
        engine.step(dt);
        if (platform::GameObject* g = engine.findWithTag("GM"))
            if (auto* gsm = g->getComponent<GameSceneManager>()) won = gsm->gameOver && gsm->gameWinRunning();
    }
    EXPECT_TRUE(won);
    resetRunnerClassState();
}

}  // namespace
}  // namespace runner
