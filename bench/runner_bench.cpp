// The level runner headless: the frame cost of endless play near x = 100 and near
// x = 100,000 (the course stays within 96 units each way, so the two should cost the same),
// the live objects at both points, and the heap allocations per frame in steady play.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "bench/alloc_counter.hpp"
#include "hazards/game_master.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/physics/physics.hpp"
#include "platform/storage/settings_store.hpp"
#include "runner/game_manager.hpp"
#include "runner/game_scene_manager.hpp"
#include "runner/player_controller.hpp"
#include "runner/runner_bot.hpp"
#include "scenes/runner_scenes.hpp"

namespace {

using namespace platform;
constexpr float kFrame = 1.0f / 60.0f;

// The runner's class-wide state as a fresh process has it, so each run starts alike.
void resetRunnerClassState() {
    runner::GameSceneManager::gameStarted = false;
    hazards::GameMaster::instance = {};
    runner::GameManager::instance = {};
}

// Endless play from x: the player runs on a rail at ground height, invulnerable, so that
// nothing but the course decides the cost. Its distance is kept in double and it is placed at
// x + distance before each frame: far out a float rounds each step's advance differently, and
// the runs from two starting points would play different stretches of course.
struct EndlessRun {
    Engine engine;
    runner::GameSceneManager* gsm = nullptr;
    runner::PlayerController* player = nullptr;
    double start = 0, travelled = 0;

    explicit EndlessRun(float x) : start(x) {
        resetRunnerClassState();
        scenes::registerRunnerScenes(engine);
        engine.scenes().loadNow("Endless");
        engine.step(kFrame);
        gsm = engine.findWithTag("GM")->getComponent<runner::GameSceneManager>();
        player = engine.findWithTag("Player")->getComponent<runner::PlayerController>();
        player->isPlumber = true;
        player->transform().setPosition({x, 0, 0});
        gsm->pointerScenarioBlocks = gsm->pointerHazardBlocks = x;
        gsm->StartGame();
        for (int i = 0; i < 300; ++i) frame();  // the course fills in and settles
    }
    void frame() {
        Transform& t = player->transform();
        const float placed = float(start + travelled);
        const double perStep = double(player->currentSpeed) * double(engine.time().fixedDeltaTime);
        t.setPosition({placed, 0, 0});
        if (auto* body = player->rb.get()) body->setVelocity({0, 0, 0});
        engine.step(kFrame);
        // The frame's fixed steps each advance it by perStep; count them from what it moved.
        if (perStep > 0) travelled += std::round((double(t.position().x) - double(placed)) / perStep) * perStep;
    }
};

void endlessFrames(benchmark::State& state, float x) {
    setLogQuiet(true);
    EndlessRun run(x);
    uint64_t frames = 0, allocs = 0;
    size_t objectsMin = run.engine.objectCount(), objectsMax = objectsMin;
    for (auto _ : state) {
        const uint64_t a = bench::allocationCount();
        run.frame();
        allocs += bench::allocationCount() - a;
        bench::traceAllocations("endless", a, bench::allocationCount());
        ++frames;
        objectsMin = std::min(objectsMin, run.engine.objectCount());
        objectsMax = std::max(objectsMax, run.engine.objectCount());
    }
    state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0.0;
    state.counters["allocs_per_frame_goal"] = 0;
    state.counters["objects_min"] = double(objectsMin);
    state.counters["objects_max"] = double(objectsMax);
    state.counters["x_end"] = run.player->transform().position().x;
    state.counters["travelled"] = run.travelled;
}

// Both runs side by side, frame by frame, over the same stretch of course: the ratio of their
// frame times (far / near) next to its goal. The course gets harder with the distance from the
// world's origin (its hardest blocks from x = 1,536 on), so a run from x = 100 builds other
// blocks than one from 100,000; the near run starts at 2,000, where both draw the same blocks
// in the same order (the counters show the same objects and coins).
void BM_EndlessFarVsNear(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    setLogQuiet(true);
    EndlessRun near(2000), far(100000);
    Clock::duration nearTime{}, farTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        near.frame();
        const auto t1 = Clock::now();
        far.frame();
        const auto t2 = Clock::now();
        nearTime += t1 - t0;
        farTime += t2 - t1;
    }
    const double frames = double(state.iterations());
    const double nearUs = std::chrono::duration<double, std::micro>(nearTime).count() / frames;
    const double farUs = std::chrono::duration<double, std::micro>(farTime).count() / frames;
    state.counters["near_us"] = nearUs;
    state.counters["far_us"] = farUs;
    state.counters["ratio"] = nearUs > 0 ? farUs / nearUs : 0.0;
    state.counters["ratio_goal"] = 1.05;
    state.counters["travelled_near"] = near.travelled;
    state.counters["travelled_far"] = far.travelled;
    state.counters["objects_near"] = double(near.engine.objectCount());
    state.counters["objects_far"] = double(far.engine.objectCount());
    state.counters["coins_near"] = near.engine.prefs().getInt("CoinCount", -1);
    state.counters["coins_far"] = far.engine.prefs().getInt("CoinCount", -1);
    state.counters["score_near"] = near.gsm->score;
    state.counters["score_far"] = far.gsm->score;
    state.counters["coins_near"] = near.engine.prefs().getInt("CoinCount", -1);
    state.counters["coins_far"] = far.engine.prefs().getInt("CoinCount", -1);
}

void BM_EndlessFrameNear100(benchmark::State& state) { endlessFrames(state, 100); }
void BM_EndlessFrameNear100000(benchmark::State& state) { endlessFrames(state, 100000); }
BENCHMARK(BM_EndlessFrameNear100)->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(BM_EndlessFrameNear100000)->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(BM_EndlessFarVsNear)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

// ---- the first level load ----

namespace {

// Loading level 1 and building its first frame, the first time in the process (the cannon
// pictures, shared by every later load, are drawn then: run it on its own, with
// --benchmark_filter, for that figure); later loads are timed too.
void BM_FirstLevelLoad(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    setLogQuiet(true);
    double firstMs = -1, laterMs = 0;
    int later = 0;
    for (auto _ : state) {
        resetRunnerClassState();
        Engine engine;
        scenes::registerRunnerScenes(engine);
        const auto t0 = Clock::now();
        engine.scenes().loadNow("Level");
        engine.step(kFrame);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (firstMs < 0)
            firstMs = ms;
        else
            laterMs += ms, ++later;
    }
    state.counters["first_load_ms"] = firstMs;
    state.counters["first_load_ms_goal"] = 10;
    state.counters["later_load_ms"] = later ? laterMs / later : 0.0;
}
BENCHMARK(BM_FirstLevelLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

// ---- the runner bot playing levels ----

namespace {

// The runner bot plays levels 1 to 5 from level 1: the heap allocations per frame of play
// (course, player, menus) and of the bot's own look and planning. A frame that loads a scene
// and the scene's first frame (where its start hooks build the scenery) are counted apart,
// per scene load.
void BM_RunnerLevelsWithBot(benchmark::State& state) {
    setLogQuiet(true);
    uint64_t frames = 0, frameAllocs = 0, botAllocs = 0, loads = 0, loadAllocs = 0, loadFrames = 0;
    for (auto _ : state) {
        resetRunnerClassState();
        Engine engine;
        scenes::registerRunnerScenes(engine);
        engine.prefs().setInt("ItsLeveln", 1);
        engine.scenes().loadNow("Level");
        runner::RunnerBotConfig config;
        config.lastLevel = 5;
        runner::RunnerBot bot(config);
        for (int i = 0; i < 600; ++i) {  // the level settles and the buffers grow
            bot.beforeFrame(engine);
            engine.step(kFrame);
        }
        bool firstOfScene = false;
        for (int i = 0; i < 6000 && !bot.done(); ++i) {
            const uint64_t a = bench::allocationCount();
            bot.beforeFrame(engine);
            const uint64_t b = bench::allocationCount();
            const int loadsBefore = engine.scenes().loadCount();
            engine.step(kFrame);
            botAllocs += b - a;
            ++frames;
            const bool loaded = engine.scenes().loadCount() != loadsBefore;
            if (loaded || firstOfScene) {
                loads += loaded;
                ++loadFrames;
                loadAllocs += bench::allocationCount() - b;
                bench::traceAllocations("runner load", b, b);
            } else {
                frameAllocs += bench::allocationCount() - b;
                bench::traceAllocations("runner", b, bench::allocationCount());
            }
            firstOfScene = loaded;
        }
    }
    state.counters["frames"] = double(frames);
    state.counters["scene_loads"] = double(loads);
    state.counters["allocs_per_frame"] = frames > loadFrames ? double(frameAllocs) / double(frames - loadFrames) : 0.0;
    state.counters["allocs_per_scene_load"] = loads ? double(loadAllocs) / double(loads) : 0.0;
    state.counters["bot_allocs_per_frame"] = frames ? double(botAllocs) / double(frames) : 0.0;
    state.counters["allocs_per_frame_goal"] = 0;
}
BENCHMARK(BM_RunnerLevelsWithBot)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
