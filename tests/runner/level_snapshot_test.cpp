// A try played on from a paused level in a copy of the process is the attempt a replay from
// the level's start gives, whatever frame the run was paused at.
#include "runner/level_snapshot.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/services/fakes/recording_ads.hpp"
#include "platform/services/services.hpp"
#include "scenes/runner_scenes.hpp"

namespace runner {
namespace {

AttemptConfig levelConfig(int level, uint64_t seed) {
    AttemptConfig ac;
    ac.level = level;
    ac.seed = seed;
    ac.setUp = [](platform::Engine& engine) {
        engine.services().ads = std::make_unique<platform::RecordingAds>();
        scenes::registerRunnerScenes(engine);
    };
    return ac;
}

TEST(LevelSnapshotTest, ATryFromAPauseIsTheAttemptFromTheStart) {
    platform::LogCapture quiet{false};
    AttemptConfig ac = levelConfig(60, 7);
    ac.maxFrames = 1200;  // a run still going then is stopped: the cut is part of the result too
    const InputSequence bot = playAttempt(ac, {}).inputs;
    ASSERT_GT(bot.size(), 400u);
    // Paused at the first frame, early, and just before a change; the change a jump (or, at the
    // pause itself, a wait) with the bot playing on after it.
    for (const int pause : {0, 37, 250, int(bot.size()) - 60}) {
        SCOPED_TRACE(pause);
        for (const int change : {pause, pause + 5}) {
            InputSequence inputs(bot.begin(), bot.begin() + change);
            inputs.resize(inputs.size() + 3, 0);
            inputs.push_back(kJumpBit);
            const AttemptResult fresh = playAttempt(ac, inputs);

            LevelRun run(ac);
            playTo(run, inputs, pause);
            ASSERT_EQ(run.frame(), pause);
            const long paused = run.result().framesPlayed;
            const std::optional<AttemptResult> tried = attemptFrom(run, inputs);
            ASSERT_TRUE(tried);
            EXPECT_EQ(tried->won, fresh.won);
            EXPECT_EQ(tried->endFrame, fresh.endFrame);
            EXPECT_EQ(tried->endX, fresh.endX);
            EXPECT_EQ(tried->endTier, fresh.endTier);
            EXPECT_EQ(tried->inputs, fresh.inputs);
            EXPECT_EQ(paused + tried->framesPlayed, fresh.framesPlayed);
            // The paused run is as it was: a second try plays the same.
            const std::optional<AttemptResult> again = attemptFrom(run, inputs);
            ASSERT_TRUE(again);
            EXPECT_EQ(again->inputs, fresh.inputs);
            EXPECT_EQ(run.frame(), pause);
        }
    }
}

}  // namespace
}  // namespace runner
