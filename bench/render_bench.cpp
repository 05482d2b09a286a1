// "GamePlay" drawn offscreen at 1280 x 720 on the software renderer: the frame time of a
// full frame (step and draw), of a frame that only clears the screen, and of the same
// step without drawing. The software renderer makes the absolute times slow; the ratios
// are the figures to watch.
#ifdef GAME_HAS_FRONTEND
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "bench/alloc_counter.hpp"
#include "frontend/ui_frame.hpp"
#include "hop/hop_bot.hpp"
#include "hop/player_controller_hoppy.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "frontend/frontend.hpp"
#include "frontend/png_file.hpp"
#include "frontend/gl.hpp"
#include "platform/core/scenes.hpp"
#include "scenes/hop_scenes.hpp"
#include "skins/models_controller.hpp"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

void BM_RenderGamePlay1280x720(benchmark::State& state) {
    setLogQuiet(true);
    skins::ModelsController::instance = {};
    Engine engine;
    frontend::FrontendConfig fc;
    fc.offscreen = true;
    fc.drawEveryFrame = true;
    fc.audio = false;
    auto front = frontend::Frontend::create(fc, engine);
    if (!front) {
        state.SkipWithError("no offscreen OpenGL context");
        return;
    }
    scenes::registerHopScenes(engine);
    engine.scenes().loadNow("GamePlay");
    hop::HopBotConfig bc;
    bc.seed = 2;
    bc.slipChancePerPoint = 0;
    hop::HopBot bot(bc);
    for (int i = 0; i < 60 * 60; ++i) {
        bot.beforeFrame(engine);
        engine.step(kFrame);
        auto* ball = engine.findObjectOfType<hop::PlayerControllerHoppy>();
        if (ball && ball->score >= 10) break;
    }
    double full = 0, clearOnly = 0, stepOnly = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        auto t = Clock::now();
        front->pumpEvents();
        bot.beforeFrame(engine);
        engine.step(kFrame);
        front->render();
        glFinish();
        full += secondsSince(t);

        t = Clock::now();
        bot.beforeFrame(engine);
        engine.step(kFrame);
        stepOnly += secondsSince(t);

        t = Clock::now();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, 1280, 720);
        glClearColor(0.2f, 0.3f, 0.4f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
        clearOnly += secondsSince(t);
        ++frames;
    }
    const double n = frames ? double(frames) : 1.0;
    state.counters["frame_ms"] = 1000 * full / n;
    state.counters["clear_only_ms"] = 1000 * clearOnly / n;
    state.counters["no_render_ms"] = 1000 * stepOnly / n;
    state.counters["frame_to_clear"] = clearOnly > 0 ? full / clearOnly : 0.0;
    state.counters["frame_to_no_render"] = stepOnly > 0 ? full / stepOnly : 0.0;
}
BENCHMARK(BM_RenderGamePlay1280x720)->Unit(benchmark::kMillisecond)->Iterations(120);

// Gathering the UI of "GamePlay" for drawing, as the front-end does every frame: time and
// heap allocations per frame (goal 0; the same code runs in the page). No GL needed.
void BM_CollectUiGamePlay(benchmark::State& state) {
    setLogQuiet(true);
    skins::ModelsController::instance = {};
    Engine engine;
    scenes::registerHopScenes(engine);
    engine.scenes().loadNow("GamePlay");
    for (int i = 0; i < 30; ++i) engine.step(kFrame);
    frontend::UiCollector collector;
    collector.collect(engine);  // the first frame sizes the storage
    uint64_t allocations = 0;
    size_t items = 0;
    for (auto _ : state) {
        const uint64_t before = bench::allocationCount();
        items = collector.collect(engine).items.size();
        allocations += bench::allocationCount() - before;
    }
    state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());  // goal 0
    state.counters["items"] = double(items);
}
BENCHMARK(BM_CollectUiGamePlay)->Unit(benchmark::kMicrosecond);

// Encoding and writing one 1280 x 720 frame of "GamePlay" as a PNG file (what the capture
// writer's thread does per screenshot), with the file's size.
void BM_SavePng1280x720(benchmark::State& state) {
    setLogQuiet(true);
    skins::ModelsController::instance = {};
    Engine engine;
    frontend::FrontendConfig fc;
    fc.offscreen = true;
    fc.audio = false;
    auto front = frontend::Frontend::create(fc, engine);
    if (!front) {
        state.SkipWithError("no offscreen OpenGL context");
        return;
    }
    scenes::registerHopScenes(engine);
    engine.scenes().loadNow("GamePlay");
    for (int i = 0; i < 30; ++i) engine.step(kFrame);
    const frontend::RgbaImage image = front->readPixels();
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "cubehop-bench-frame.png";
    for (auto _ : state) frontend::savePng(file, image);
    std::error_code ec;
    state.counters["file_kb"] = double(std::filesystem::file_size(file, ec)) / 1024.0;
    std::filesystem::remove(file, ec);
}
BENCHMARK(BM_SavePng1280x720)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
#endif
