// One frame of a scene of 1,000 objects, each with one per-frame component, and the heap
// allocations the engine layer makes in a steady-state frame; type look-ups, destruction and
// scene unload against the size of the scene.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/alloc_counter.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefetch.hpp"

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

// ---- type look-ups, destruction and unload against the size of the scene ----

namespace {

struct Filler : Behaviour<Filler> {};
struct Wanted : Behaviour<Wanted> {};

// findObjectOfType of a type with one match among N other components (the match made last,
// so a scan over every component pays the most). The goal: the same time at 1k and 100k.
void BM_FindObjectOfType(benchmark::State& state) {
    setLogQuiet(true);
    Engine engine;
    const auto others = static_cast<int>(state.range(0));
    for (int i = 0; i < others; ++i) engine.createObject("filler").addComponent<Filler>();
    engine.createObject("wanted").addComponent<Wanted>();
    engine.step(1.0f / 60.0f);
    std::vector<Wanted*> all;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.findObjectOfType<Wanted>());
        engine.findObjectsOfType(all);
        benchmark::DoNotOptimize(all.data());
    }
    state.counters["components"] = double(others + 1);
}
BENCHMARK(BM_FindObjectOfType)->Arg(1000)->Arg(100000)->Unit(benchmark::kNanosecond);

// One frame that destroys 1,000 objects (500 roots with a child each, every one with a
// component) spread evenly over a scene of N objects; they are made again, untimed, before
// the next frame. A frame walks every component whatever it destroys, so an idle frame of the
// same scene is timed too: the destruction's own cost is the difference. The goal: the same
// time per destroyed object at every N.
void BM_DestroyThousandInScene(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    setLogQuiet(true);
    Engine engine;
    const auto objects = static_cast<size_t>(state.range(0));
    constexpr size_t kDestroyed = 500;  // roots, each with a child
    auto make = [&] {
        GameObject& g = engine.createObject("obj");
        g.addComponent<Filler>();
        engine.createObject("child", &g).addComponent<Filler>();
        return &g;
    };
    std::vector<GameObject*> roots;
    for (size_t i = 0; i < objects / 2; ++i) roots.push_back(make());
    engine.step(1.0f / 60.0f);
    const size_t stride = std::max<size_t>(1, roots.size() / kDestroyed);
    double destroyFrames = 0, idleFrames = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (size_t i = 0, n = 0; i < roots.size() && n < kDestroyed; i += stride, ++n) engine.destroy(roots[i]);
        engine.step(1.0f / 60.0f);
        auto t1 = Clock::now();
        state.PauseTiming();
        for (size_t i = 0, n = 0; i < roots.size() && n < kDestroyed; i += stride, ++n) roots[i] = make();
        engine.step(1.0f / 60.0f);
        auto t2 = Clock::now();
        engine.step(1.0f / 60.0f);
        auto t3 = Clock::now();
        state.ResumeTiming();
        destroyFrames += std::chrono::duration<double, std::micro>(t1 - t0).count();
        idleFrames += std::chrono::duration<double, std::micro>(t3 - t2).count();
    }
    const double frames = double(state.iterations());
    const double destroyed = 2.0 * double(std::min(kDestroyed, roots.size()));
    state.counters["objects"] = double(engine.objectCount());
    state.counters["frame_us"] = destroyFrames / frames;
    state.counters["idle_frame_us"] = idleFrames / frames;
    state.counters["ns_per_destroyed"] = 1000 * (destroyFrames - idleFrames) / frames / destroyed;
}
// An idle frame of a scene of 1k and of 100k objects (half of them children, each with a
// component without per-frame hooks): the time per object of the larger beside the smaller.
// The goal: at most 1.3 times.
void BM_IdleFrameScaling(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    setLogQuiet(true);
    auto perObject = [](size_t objects, int frames) {
        Engine engine;
        for (size_t i = 0; i < objects / 2; ++i) {
            GameObject& g = engine.createObject("obj");
            g.addComponent<Filler>();
            engine.createObject("child", &g).addComponent<Filler>();
        }
        for (int i = 0; i < 3; ++i) engine.step(1.0f / 60.0f);
        const auto t0 = Clock::now();
        for (int i = 0; i < frames; ++i) engine.step(1.0f / 60.0f);
        return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / frames / double(objects);
    };
    double small = 0, large = 0;
    for (auto _ : state) {
        small = perObject(1000, 200);
        large = perObject(100000, 200);
    }
    state.counters["ns_per_object_1k"] = small;
    state.counters["ns_per_object_100k"] = large;
    state.counters["ratio"] = small > 0 ? large / small : 0;
    state.counters["ratio_goal"] = 1.3;
}
BENCHMARK(BM_IdleFrameScaling)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(BM_DestroyThousandInScene)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Unloading a scene of N objects (half of them children, each with a component), per object.
// The goal: the same time per object at every N.
void BM_UnloadScene(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    setLogQuiet(true);
    Engine engine;
    const auto objects = static_cast<size_t>(state.range(0));
    double unloads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < objects / 2; ++i) {
            GameObject& g = engine.createObject("obj");
            g.addComponent<Filler>();
            engine.createObject("child", &g).addComponent<Filler>();
        }
        engine.step(1.0f / 60.0f);
        state.ResumeTiming();
        auto t0 = Clock::now();
        engine.unloadSceneObjectsNow();
        unloads += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    }
    state.counters["ns_per_object"] = unloads / double(state.iterations()) / double(objects);
}
BENCHMARK(BM_UnloadScene)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Destroy and unload per object at 1k, 10k and 100k objects, measured in turns within one run so
// that the ratios hold on a shared machine, beside the goal (at most 1.3 times from 1k to 100k).
// The floor is a bare loop that reads what an unload reads of each object (the object, its child
// and component lists, its components and their registry slots) in the same order: the cost of
// bringing that memory in, which no unload can go below.
// Reads what an unload or destroy reads of an object: name, child list, components, registry slots.
size_t readObject(Engine& engine, const GameObject& g) {
    size_t sink = g.name().size() + g.transform().childCount();
    for (const Ref<GameObject>& ch : g.transform().children()) sink += ch.id().index;
    for (const auto& c : g.components())
        sink += size_t(c->enabled()) + size_t(engine.registry().resolve(c->id()) != nullptr);
    return sink + size_t(engine.registry().resolve(g.id()) != nullptr);
}

// Reads what an unload reads of each object (name, child list, components, registry slots), asking
// for each object's lines 16 objects ahead and for its lists and components 8 and 4 ahead.
size_t readObjectsPrefetched(Engine& engine) {
    const auto& objects = engine.objects();
    size_t sink = 0;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (i + 16 < objects.size()) prefetchSpan(objects[i + 16], sizeof(GameObject));
        if (i + 8 < objects.size()) {
            prefetchForRead(objects[i + 8]->components().data());
            prefetchForRead(objects[i + 8]->transform().children().data());
        }
        if (i + 4 < objects.size())
            for (const auto& c : objects[i + 4]->components()) prefetchForRead(c.get());
        sink += readObject(engine, *objects[i]);
    }
    return sink;
}

void BM_DestroyUnloadScaling(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    setLogQuiet(true);
    constexpr size_t kSizes[] = {1000, 10000, 100000};
    constexpr size_t kDestroyedRoots = 500;  // each with a child
    struct Figures {
        double destroy = 0, unload = 0, floor = 0, prefetchedFloor = 0, destroyFloor = 0;
    };
    Figures figures[3];
    auto build = [](Engine& engine, size_t objects, std::vector<GameObject*>* roots) {
        for (size_t i = 0; i < objects / 2; ++i) {
            GameObject& g = engine.createObject("obj");
            g.addComponent<Filler>();
            engine.createObject("child", &g).addComponent<Filler>();
            if (roots) roots->push_back(&g);
        }
        engine.step(1.0f / 60.0f);
    };
    auto since = [](Clock::time_point t0) { return std::chrono::duration<double, std::nano>(Clock::now() - t0).count(); };
    for (auto _ : state) {
        for (size_t s = 0; s < 3; ++s) {
            const size_t n = kSizes[s];
            const int rounds = n >= 100000 ? 6 : n >= 10000 ? 30 : 200;
            Engine engine;
            for (int i = 0; i < 2; ++i) {  // the spares and the heap as a running game leaves them
                build(engine, n, nullptr);
                engine.unloadSceneObjectsNow();
            }
            double unload = 0, floor = 0, prefetchedFloor = 0, destroy = 0, idle = 0;
            size_t sink = 0;
            for (int r = 0; r < rounds; ++r) {
                build(engine, n, nullptr);
                auto t0 = Clock::now();
                for (GameObject* g : engine.objects()) sink += readObject(engine, *g);
                floor += since(t0);
                // The same reads with the lines asked for ahead, as the engine's walks ask for
                // them: what memory costs when its latency is hidden as far as it can be.
                t0 = Clock::now();
                sink += readObjectsPrefetched(engine);
                prefetchedFloor += since(t0);
                engine.unloadSceneObjectsNow();
                build(engine, n, nullptr);
                t0 = Clock::now();
                engine.unloadSceneObjectsNow();
                unload += since(t0);
            }
            benchmark::DoNotOptimize(sink);
            std::vector<GameObject*> roots;
            build(engine, n, &roots);
            const size_t stride = std::max<size_t>(1, roots.size() / kDestroyedRoots);
            auto destroyRoots = [&] {
                for (size_t i = 0, k = 0; i < roots.size() && k < kDestroyedRoots; i += stride, ++k) engine.destroy(roots[i]);
            };
            auto remakeRoots = [&] {
                for (size_t i = 0, k = 0; i < roots.size() && k < kDestroyedRoots; i += stride, ++k) {
                    GameObject& g = engine.createObject("obj");
                    g.addComponent<Filler>();
                    engine.createObject("child", &g).addComponent<Filler>();
                    roots[i] = &g;
                }
            };
            // Enough frames for the lists' compactions (every few dozen frames at 100k) to count
            // at their share.
            const int destroyRounds = 200;
            for (int r = 0; r < destroyRounds; ++r) {
                auto t0 = Clock::now();
                destroyRoots();
                engine.step(1.0f / 60.0f);
                destroy += since(t0);
                remakeRoots();
                engine.step(1.0f / 60.0f);
                t0 = Clock::now();
                engine.step(1.0f / 60.0f);
                idle += since(t0);
            }
            // The floor of a destroy: the same trees' lines read as a destroy first reads them,
            // one tree at a time as code hands them over, then destroyed and made again untimed
            // so that every round reads lines as cold as the destroy rounds do.
            double destroyFloor = 0;
            for (int r = 0; r < destroyRounds; ++r) {
                auto t0 = Clock::now();
                for (size_t i = 0, k = 0; i < roots.size() && k < kDestroyedRoots; i += stride, ++k) {
                    const GameObject* g = roots[i];
                    sink += readObject(engine, *g);
                    for (const Ref<GameObject>& ch : g->transform().children())
                        if (const GameObject* cg = ch.get()) sink += readObject(engine, *cg);
                }
                destroyFloor += since(t0);
                destroyRoots();
                engine.step(1.0f / 60.0f);
                remakeRoots();
                engine.step(1.0f / 60.0f);
            }
            benchmark::DoNotOptimize(sink);
            const double destroyed = 2.0 * double(std::min(kDestroyedRoots, roots.size()));
            figures[s].destroyFloor = destroyFloor / destroyRounds / destroyed;
            figures[s].unload = unload / rounds / double(n);
            figures[s].floor = floor / rounds / double(n);
            figures[s].prefetchedFloor = prefetchedFloor / rounds / double(n);
            figures[s].destroy = (destroy - idle) / destroyRounds / destroyed;
        }
    }
    const char* names[] = {"1k", "10k", "100k"};
    for (size_t s = 0; s < 3; ++s) {
        state.counters[std::string("destroy_ns_") + names[s]] = figures[s].destroy;
        state.counters[std::string("unload_ns_") + names[s]] = figures[s].unload;
        state.counters[std::string("floor_ns_") + names[s]] = figures[s].floor;
        state.counters[std::string("destroy_floor_ns_") + names[s]] = figures[s].destroyFloor;
        state.counters[std::string("prefetched_floor_ns_") + names[s]] = figures[s].prefetchedFloor;
    }
    state.counters["destroy_ratio"] = figures[0].destroy > 0 ? figures[2].destroy / figures[0].destroy : 0;
    state.counters["unload_ratio"] = figures[0].unload > 0 ? figures[2].unload / figures[0].unload : 0;
    state.counters["destroy_floor_ratio"] =
        figures[0].destroyFloor > 0 ? figures[2].destroyFloor / figures[0].destroyFloor : 0;
    state.counters["floor_ratio"] = figures[0].floor > 0 ? figures[2].floor / figures[0].floor : 0;
    state.counters["prefetched_floor_ratio"] =
        figures[0].prefetchedFloor > 0 ? figures[2].prefetchedFloor / figures[0].prefetchedFloor : 0;
    state.counters["ratio_goal"] = 1.3;
}
BENCHMARK(BM_DestroyUnloadScaling)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
