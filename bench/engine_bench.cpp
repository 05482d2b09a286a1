// One frame of a scene of 1,000 objects, each with one per-frame component,
// and the heap allocations the engine layer makes in a steady-state frame.
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

namespace {

using namespace platform;

struct Spinner : Behaviour<Spinner> {
    float angle = 0;
    void update() override { angle += 90.0f * engine().time().deltaTime; }
};

void BM_FrameOf1000Objects(benchmark::State& state) {
    setLogQuiet(true);
    Engine engine;
    for (int i = 0; i < 1000; ++i) engine.createObject("obj").addComponent<Spinner>();
    for (int i = 0; i < 10; ++i) engine.step(1.0f / 60.0f);  // warm up: creation, first frame, buffers
    uint64_t frames = 0;
    uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        engine.step(1.0f / 60.0f);
        ++frames;
    }
    uint64_t allocs = bench::allocationCount() - before;
    state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0.0;
    state.SetItemsProcessed(int64_t(frames) * 1000);
}
BENCHMARK(BM_FrameOf1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
