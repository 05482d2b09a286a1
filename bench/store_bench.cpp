// The cannon store: one frame of the store scene while its counter counts a purchase down,
// with the heap allocations per frame, and one frame of a dressed level scene waiting for
// the tap (scenery spawned, sun and meadow following).
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/ui/button.hpp"
#include "runner/game_manager.hpp"
#include "scenes/runner_scenes.hpp"
#include "scenes/store_scene.hpp"
#include "store/card_panel.hpp"
#include "store/store_manager.hpp"

namespace {

using namespace platform;

constexpr float kFrame = 1.0f / 60.0f;

void BM_StoreFrameCountingDown(benchmark::State& state) {
    setLogQuiet(true);
    runner::GameManager::instance = {};
    store::StoreManager::instance = {};
    Engine engine;
    scenes::registerRunnerScenes(engine);
    engine.scenes().loadNow(scenes::kStoreScene);
    for (int i = 0; i < 3; ++i) engine.step(kFrame);
    uint64_t frames = 0, allocs = 0;
    for (auto _ : state) {
        // Keep a countdown running: a new purchase whenever the last one is counted.
        if (!store::StoreManager::instance->justBoughtCannon) {
            state.PauseTiming();
            runner::GameManager::CoinCount = 1000000;
            engine.step(kFrame);
            for (int n = 1; n < runner::GameManager::kCannonCount; ++n) *runner::GameManager::buyableCheck(n) = 0;
            engine.find("Buyable_110 Panel")->getComponent<store::CardPanel>()->buyAndUseButton->press();
            state.ResumeTiming();
        }
        const uint64_t before = bench::allocationCount();
        engine.step(kFrame);
        allocs += bench::allocationCount() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0.0;
    state.counters["objects"] = double(engine.objectCount());
}
BENCHMARK(BM_StoreFrameCountingDown)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_DressedLevelFrameBeforeTheTap(benchmark::State& state) {
    setLogQuiet(true);
    runner::GameManager::instance = {};
    Engine engine;
    scenes::registerRunnerScenes(engine);
    engine.scenes().loadNow("Endless");
    for (int i = 0; i < 120; ++i) engine.step(kFrame);
    uint64_t frames = 0, allocs = 0;
    for (auto _ : state) {
        const uint64_t before = bench::allocationCount();
        engine.step(kFrame);
        allocs += bench::allocationCount() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0.0;
    state.counters["objects"] = double(engine.objectCount());
}
BENCHMARK(BM_DressedLevelFrameBeforeTheTap)->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace
