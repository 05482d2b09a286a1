// The retention kit's example scene: an idle frame once the kit has started, with the heap
// allocations it makes, and a frame in which a daily-challenge action is reported.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "bench/alloc_counter.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "retention/daily_challenges.hpp"
#include "retention/retention.hpp"
#include "scenes/kit_scene.hpp"

namespace {

using namespace platform;

constexpr float kFrame = 1.0f / 60.0f;

struct KitScene {
    std::filesystem::path dir;
    std::unique_ptr<Engine> engine;
    KitScene() {
        dir = std::filesystem::temp_directory_path() / ("cubehop-kit-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        retention::resetKitStatics();
        EngineConfig config;
        config.dataFolder = dir;
        engine = std::make_unique<Engine>(config);
        scenes::registerKitScene(*engine, scenes::defaultKitConfigFile());
        engine->scenes().loadNow("Kit");
        for (int i = 0; i < 180; ++i) engine->step(kFrame);  // launch, panels open, tweens settle
    }
    ~KitScene() {
        engine.reset();
        retention::resetKitStatics();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_KitIdleFrame(benchmark::State& state) {
    setLogQuiet(true);
    KitScene kit;
    uint64_t frames = 0, allocs = 0;
    for (auto _ : state) {
        const uint64_t a = bench::allocationCount();
        kit.engine->step(kFrame);
        allocs += bench::allocationCount() - a;
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0.0;
    state.counters["allocs_per_frame_goal"] = 0;
    state.counters["objects"] = double(kit.engine->objectCount());
}
BENCHMARK(BM_KitIdleFrame)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// Reporting an action saves today's list (one atomic file write) and refreshes a panel row.
void BM_KitChallengeActionFrame(benchmark::State& state) {
    setLogQuiet(true);
    KitScene kit;
    const auto& today = retention::DailyChallenges::todaysChallenges;
    const std::string action = today && !today->challenges.empty() ? today->challenges[0]->actionId : "jump";
    for (auto _ : state) {
        retention::DailyChallenges::Action(action, 0);
        kit.engine->step(kFrame);
    }
}
BENCHMARK(BM_KitChallengeActionFrame)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
