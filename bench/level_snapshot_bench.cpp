// What a try from a paused level costs: a copy of the process holding a level paused half-way
// (made and reaped with nothing played), the same copy playing 150 frames on (the length of a
// typical retry), and 150 frames played in the process itself. The copy's cost in frames is
// (copy with 150 frames - 150 frames here) / (one frame here): the verifier's kForkFrames.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/process_copy.hpp"
#include "platform/services/fakes/recording_ads.hpp"
#include "platform/services/services.hpp"
#include "runner/level_snapshot.hpp"
#include "scenes/runner_scenes.hpp"

namespace {

constexpr int kLevel = 200;
constexpr int kPauseFrame = 1500;
constexpr int kRetryFrames = 150;

runner::AttemptConfig levelConfig() {
    runner::AttemptConfig ac;
    ac.level = kLevel;
    ac.seed = 7;
    ac.setUp = [](platform::Engine& e) {
        e.services().ads = std::make_unique<platform::RecordingAds>();
        scenes::registerRunnerScenes(e);
    };
    return ac;
}

// The level paused at kPauseFrame of the bot's own play, or nearer its start when the bot died
// before that.
struct PausedLevel {
    runner::InputSequence inputs;
    std::unique_ptr<runner::LevelRun> run;
    PausedLevel() {
        platform::setLogQuiet(true);
        runner::AttemptConfig ac = levelConfig();
        ac.stopFrame = kPauseFrame + 2 * kRetryFrames;
        inputs = runner::playAttempt(ac, {}).inputs;
        ac.stopFrame = -1;
        ac.botAfterInputs = false;
        run = std::make_unique<runner::LevelRun>(ac);
        runner::playTo(*run, inputs, std::max(0, int(inputs.size()) - 2 * kRetryFrames));
    }
};

void BM_CopyOfAPausedLevel(benchmark::State& state) {
    PausedLevel level;
    for (auto _ : state) benchmark::DoNotOptimize(platform::runInProcessCopy([](std::string& out) { out.push_back(1); }));
}
BENCHMARK(BM_CopyOfAPausedLevel)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_CopyOfAPausedLevelPlaying150Frames(benchmark::State& state) {
    PausedLevel level;
    level.run->config().stopFrame = level.run->frame() + kRetryFrames - 1;
    for (auto _ : state) benchmark::DoNotOptimize(runner::attemptFrom(*level.run, level.inputs));
}
BENCHMARK(BM_CopyOfAPausedLevelPlaying150Frames)->Unit(benchmark::kMicrosecond)->Iterations(200);

// Windows of 150 frames one after another along the bot's play, in this process.
void BM_150FramesOfALevelInProcess(benchmark::State& state) {
    platform::setLogQuiet(true);
    runner::AttemptConfig ac = levelConfig();
    ac.stopFrame = kPauseFrame + 2 * kRetryFrames;
    const runner::InputSequence inputs = runner::playAttempt(ac, {}).inputs;
    ac.stopFrame = -1;
    ac.botAfterInputs = false;
    runner::LevelRun run(ac);
    for (auto _ : state) runner::playTo(run, inputs, run.frame() + kRetryFrames);
    if (run.frame() < 10 * kRetryFrames) state.SkipWithError("the bot's play was shorter than the windows");
}
BENCHMARK(BM_150FramesOfALevelInProcess)->Unit(benchmark::kMicrosecond)->Iterations(10);

}  // namespace
