// The hop game headless: one frame of "GamePlay" in play, the heap allocations per frame
// once play is under way, and how much faster than real time a bot game runs.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/alloc_counter.hpp"
#include "hop/hop_bot.hpp"
#include "hop/player_controller_hoppy.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "scenes/hop_scenes.hpp"
#include "skins/models_controller.hpp"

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
        ++frames;
    }
    // The frame itself (engine and game code); the bot that feeds input is counted apart.
    state.counters["allocs_per_frame"] = frames ? double(engineAllocs) / double(frames) : 0.0;
    state.counters["bot_allocs_per_frame"] = frames ? double(botAllocs) / double(frames) : 0.0;
    state.counters["objects"] = double(game.engine.objectCount());
}
BENCHMARK(BM_GamePlayFrameInPlay)->Unit(benchmark::kMicrosecond)->Iterations(2000);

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
}
BENCHMARK(BM_BotGameSimulatedToWallTime)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
