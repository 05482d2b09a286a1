// The hop game headless: one frame of "GamePlay" in play, the heap allocations per frame
// once play is under way, the physics layer's cost next to Bullet's own step inside
// "GamePlay", and how much faster than real time a bot game runs (with and without the
// game-over capture).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

#include "bench/alloc_counter.hpp"
#include "hop/hop_bot.hpp"
#include "hop/player_controller_hoppy.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/rendering/render.hpp"
#include "platform/physics/physics_internal.hpp"
#include "scenes/hop_scenes.hpp"
#include "skins/models_controller.hpp"

#ifdef GAME_HAS_FRONTEND
#include "frontend/frontend.hpp"
#endif

namespace {

using namespace platform;

constexpr float kFrame = 1.0f / 60.0f;

// Builds the hop game in memory and lets a steady bot play until the ball is in flight.
struct PlayingGame {
    Engine engine;
    hop::HopBot bot;
    explicit PlayingGame(int untilScore)
        : bot([] {
              hop::HopBotConfig c;
              c.seed = 2;
              c.slipChancePerPoint = 0;
              return c;
          }()) {
        skins::ModelsController::instance = {};
        scenes::registerHopScenes(engine);
        engine.scenes().loadNow("GamePlay");
        for (int i = 0; i < 60 * 120; ++i) {
            frame();
            auto* ball = engine.findObjectOfType<hop::PlayerControllerHoppy>();
            if (ball && ball->score >= untilScore) break;
        }
    }
    void frame() {
        bot.beforeFrame(engine);
        engine.step(kFrame);
    }
};

void BM_GamePlayFrameInPlay(benchmark::State& state) {
    setLogQuiet(true);
    PlayingGame game(20);
    uint64_t frames = 0;
    uint64_t engineAllocs = 0, botAllocs = 0;
    for (auto _ : state) {
        uint64_t a = bench::allocationCount();
        game.bot.beforeFrame(game.engine);
        uint64_t b = bench::allocationCount();
        game.engine.step(kFrame);
        uint64_t c = bench::allocationCount();
        botAllocs += b - a;
        engineAllocs += c - b;
        bench::traceAllocations("hop GamePlay", b, c);
        ++frames;
    }
    // The frame itself (engine and game code); the bot that feeds input is counted apart.
    state.counters["allocs_per_frame"] = frames ? double(engineAllocs) / double(frames) : 0.0;
    state.counters["bot_allocs_per_frame"] = frames ? double(botAllocs) / double(frames) : 0.0;
    state.counters["objects"] = double(game.engine.objectCount());
    state.counters["allocs_per_frame_goal"] = 0;
}
BENCHMARK(BM_GamePlayFrameInPlay)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// Timing marks around the physics steps of a frame. The first component of the frame (made
// before the scene, kept across loads) closes a step on the next fixed or per-frame hook;
// the last one (made after the scene) opens a step at the end of the fixed hooks. What lies
// between a step's open and close is the layer's whole step, Bullet's work included.
//
// Bullet's work is counted two ways:
//  - tick (the old figure, ratio_tick): Bullet's own tick callbacks bracket its internal step;
//    everything else, its bookkeeping around the tick included, counts as the layer's.
//  - work (ratio, the goal's figure): the time inside the layer's calls into Bullet that do
//    Bullet's own physics work, as the layer measures it when asked (bulletWorkTime): the
//    whole step, and the bounding boxes of static colliders that code moved. "GamePlay" moves
//    2-3 static cubes and gems every step; a moved object's box costs Bullet the same whether
//    the layer asks for it or a step works it out (as it does for a kinematic body). The box
//    of a dynamic body that code moved, which the layer updates before the step although the
//    step does it again, stays the layer's, as do the sync, the write-back and the contact
//    notices. Queueing a moved object's colliders happens when the move is reported, in the
//    game code that moves it (a few table look-ups an object), so outside both windows, as
//    assigning a collider setting does. The clock reads of that measurement
//    are taken out again (calibrated on empty calls): each timed call adds `outside` to the
//    layer's time and `inside` to Bullet's.
struct PhysicsClock {
    using Clock = std::chrono::steady_clock;
    Clock::time_point opened, tickStart;
    bool open = false;
    double layerSeconds = 0, bulletSeconds = 0;
    void close() {
        if (!open) return;
        layerSeconds += std::chrono::duration<double>(Clock::now() - opened).count();
        open = false;
    }
};
PhysicsClock* g_physicsClock = nullptr;

struct StepCloser : Behaviour<StepCloser> {
    void fixedUpdate() override { g_physicsClock->close(); }
    void update() override { g_physicsClock->close(); }
};
struct StepOpener : Behaviour<StepOpener> {
    void fixedUpdate() override {
        g_physicsClock->opened = PhysicsClock::Clock::now();
        g_physicsClock->open = true;
    }
};

void BM_GamePlayPhysicsVsBullet(benchmark::State& state) {
    setLogQuiet(true);
    PhysicsClock clock;
    g_physicsClock = &clock;
    skins::ModelsController::instance = {};
    Engine engine;
    GameObject& closer = engine.createObject("step closer");
    closer.addComponent<StepCloser>();
    engine.dontDestroyOnLoad(closer);
    scenes::registerHopScenes(engine);
    engine.scenes().loadNow("GamePlay");
    engine.createObject("step opener").addComponent<StepOpener>();
    btDiscreteDynamicsWorld& world = engine.physics().impl().world;
    world.setInternalTickCallback(
        [](btDynamicsWorld* w, btScalar) {
            static_cast<PhysicsClock*>(w->getWorldUserInfo())->tickStart = PhysicsClock::Clock::now();
        },
        &clock, true);
    world.setInternalTickCallback(
        [](btDynamicsWorld* w, btScalar) {
            auto* c = static_cast<PhysicsClock*>(w->getWorldUserInfo());
            c->bulletSeconds += std::chrono::duration<double>(PhysicsClock::Clock::now() - c->tickStart).count();
        },
        &clock, false);
    hop::HopBotConfig c;
    c.seed = 2;
    c.slipChancePerPoint = 0;
    hop::HopBot bot(c);
    for (int i = 0; i < 600; ++i) {  // into play
        bot.beforeFrame(engine);
        engine.step(kFrame);
    }
    std::chrono::steady_clock::duration bulletWork{};
    engine.physics().impl().bulletWorkTime = &bulletWork;
    engine.physics().impl().bulletWorkCalls = 0;
    clock.layerSeconds = clock.bulletSeconds = 0;
    for (auto _ : state) {
        bot.beforeFrame(engine);
        engine.step(kFrame);
    }
    PhysicsWorld::Impl& impl = engine.physics().impl();
    const double calls = double(impl.bulletWorkCalls);
    std::chrono::steady_clock::duration emptyWork{};
    impl.bulletWorkTime = &emptyWork;
    constexpr int kEmptyCalls = 100000;
    const auto e0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kEmptyCalls; ++i) impl.bulletWork([] { benchmark::ClobberMemory(); });
    const double outside = std::chrono::duration<double>(std::chrono::steady_clock::now() - e0).count() / kEmptyCalls;
    const double inside = std::chrono::duration<double>(emptyWork).count() / kEmptyCalls;
    impl.bulletWorkTime = nullptr;
    const double workSeconds = std::chrono::duration<double>(bulletWork).count() - calls * inside;
    clock.layerSeconds -= calls * outside;
    world.setInternalTickCallback(nullptr, nullptr, true);
    world.setInternalTickCallback(nullptr, nullptr, false);
    g_physicsClock = nullptr;
    const double steps = double(state.iterations());
    state.counters["physics_us_per_frame"] = 1e6 * clock.layerSeconds / steps;
    state.counters["bullet_tick_us_per_frame"] = 1e6 * clock.bulletSeconds / steps;
    state.counters["bullet_work_us_per_frame"] = 1e6 * workSeconds / steps;
    state.counters["ratio_tick"] = clock.bulletSeconds > 0 ? clock.layerSeconds / clock.bulletSeconds : 0.0;
    state.counters["ratio"] = workSeconds > 0 ? clock.layerSeconds / workSeconds : 0.0;
    state.counters["ratio_goal"] = 1.25;
    state.counters["timed_calls_per_frame"] = calls / steps;
}
BENCHMARK(BM_GamePlayPhysicsVsBullet)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_BotGameSimulatedToWallTime(benchmark::State& state) {
    setLogQuiet(true);
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        skins::ModelsController::instance = {};
        Engine engine;
        scenes::registerHopScenes(engine);
        engine.scenes().loadNow("GamePlay");
        hop::HopBotConfig c;
        c.seed = 9;
        c.games = 1;
        hop::HopBot bot(c);
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 60 * 60 * 10 && !bot.done(); ++i) {
            bot.beforeFrame(engine);
            engine.step(kFrame);
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        simulated += engine.time().time;
    }
    state.counters["simulated_s"] = simulated;
    state.counters["sim_to_wall"] = wall > 0 ? simulated / wall : 0.0;
    state.counters["sim_to_wall_goal"] = 2500;
}
BENCHMARK(BM_BotGameSimulatedToWallTime)->Unit(benchmark::kMillisecond)->Iterations(3);

#ifdef GAME_HAS_FRONTEND
// Twenty bot games with the offscreen front-end, as `game hop --headless --autoplay` runs
// them: frames are drawn only when a game-over capture asks for one, and the wall time
// includes writing the last screenshot. Argument 0 keeps the data folder in the temporary
// folder (on disk: every settings write waits for the disk), 1 in /dev/shm (memory), which
// shows the program's own speed.
void BM_BotTwentyGamesWithCapture(benchmark::State& state) {
    setLogQuiet(true);
    const bool inMemory = state.range(0) == 1 && std::filesystem::is_directory("/dev/shm");
    const std::filesystem::path folder =
        (inMemory ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path()) /
        ("cubehop-bench-capture-" + std::to_string(::getpid()));
    double simulated = 0, wall = 0, captureFrames = 0, slowestCaptureFrame = 0;
    int captures = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(folder);
        skins::ModelsController::instance = {};
        EngineConfig config;
        config.dataFolder = folder;
        Engine engine(config);
        frontend::FrontendConfig fc;
        fc.offscreen = true;
        fc.audio = false;
        auto t0 = std::chrono::steady_clock::now();
        auto front = frontend::Frontend::create(fc, engine);
        if (!front) {
            state.SkipWithError("no offscreen OpenGL context");
            return;
        }
        scenes::registerHopScenes(engine);
        engine.scenes().loadNow("GamePlay");
        hop::HopBotConfig c;
        c.seed = 9;
        c.games = 20;
        hop::HopBot bot(c);
        bot.onGameFinished = [&](const hop::HopGameResult&) { ++captures; };
        for (int i = 0; i < 60 * 60 * 60 && !bot.done(); ++i) {
            front->pumpEvents();
            bot.beforeFrame(engine);
            engine.step(kFrame);
            const bool capturing = !engine.render().captureRequests.empty();
            auto r0 = std::chrono::steady_clock::now();
            front->render();
            if (capturing) {
                const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - r0).count();
                captureFrames += s;
                slowestCaptureFrame = std::max(slowestCaptureFrame, s);
            }
        }
        front.reset();  // waits for a screenshot still being written
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        simulated += engine.time().time;
    }
    std::filesystem::remove_all(folder);
    state.counters["games"] = captures;
    // The main thread's part of a capture: drawing the frame and reading its pixels back.
    state.counters["capture_frame_ms"] = captures ? 1000 * captureFrames / captures : 0.0;
    state.counters["slowest_capture_frame_ms"] = 1000 * slowestCaptureFrame;
    state.counters["simulated_s"] = simulated;
    state.counters["sim_to_wall"] = wall > 0 ? simulated / wall : 0.0;
    state.counters["sim_to_wall_goal"] = 1000;
}
BENCHMARK(BM_BotTwentyGamesWithCapture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

}  // namespace
