/*
 * Drives a command frame by frame, measures or holds the time between frames, and settles window
 * and screen sizes. runFrames hands the step and finish functions to the front-end's loop where
 * there is one and otherwise loops itself. A memory report, when asked for, is wrapped around both
 * functions, so the commands need not know of it.
 */
#include "app/frame_loop.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "platform/core/engine.hpp"

#ifdef GAME_HAS_FRONTEND
#include "frontend/main_loop.hpp"
#endif
#include "platform/core/engine.hpp"
#include "platform/ui/screen.hpp"

namespace app {

namespace {

// 0 means no reports. runFrames decides at its start whether to report, so setMemoryReport has to
// be called before it.
long g_memoryReportEvery = 0;

// Resident memory of this process in KiB (0 where the system does not say).
long residentKilobytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    // The kernel counts in pages: with pages of 4096 bytes, 1000 resident pages are 4000 KiB.
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

void reportMemory(long frame) {
    // The last report may come when no engine is left, which counts as 0 objects.
    const size_t objects = platform::Engine::hasCurrent() ? platform::Engine::current().objectCount() : 0;
    // Command output, on stdout beside the run's own lines (a bot run keeps the log's info lines quiet).
    std::printf("memory: frame %ld rss-kb %ld objects %zu\n", frame, residentKilobytes(), objects);
    std::fflush(stdout);
}

}  // namespace

void setMemoryReport(long every) { g_memoryReportEvery = std::max(0L, every); }

int runFrames(std::function<bool()> step, std::function<int()> finish) {
    if (g_memoryReportEvery > 0) {
        // Shared by both wrappers, so the count outlives this call where the loop returns at once.
        auto frames = std::make_shared<long>(0);
        step = [inner = std::move(step), frames] {
            const bool more = inner();
            ++*frames;
            // With 100 this reports frames 1, 100, 200 and so on. The call that ends the run is
            // counted but left to the finish wrapper, so it is not reported twice.
            if (more && (*frames == 1 || *frames % g_memoryReportEvery == 0)) reportMemory(*frames);
            return more;
        };
        finish = [inner = std::move(finish), frames] {
            reportMemory(*frames);
            return inner();
        };
    }
#ifdef GAME_HAS_FRONTEND
    return frontend::runMainLoop(std::move(step), std::move(finish));
#else
    while (step()) {
    }
    return finish();
#endif
}

bool framesPacedByHost() {
#ifdef GAME_HAS_FRONTEND
    return frontend::framesPacedByHost();
#else
    return false;
#endif
}

float FrameClock::elapsed() {
    const auto now = std::chrono::steady_clock::now();
    const float dt = std::clamp(std::chrono::duration<float>(now - last_).count(), 0.0f, 0.1f);
    last_ = now;
    return dt;
}

float FrameClock::paced(std::chrono::steady_clock::duration period) {
    const auto due = last_ + period;
    if (!framesPacedByHost()) std::this_thread::sleep_until(due);
    const auto now = std::chrono::steady_clock::now();
    const float dt = std::clamp(std::chrono::duration<float>(now - last_).count(), 0.0f, 0.1f);
    // Counting on from `due` rather than `now` keeps a late wake-up from delaying later frames:
    // with a period of 16 ms, waking at 17 still makes the next frame due at 32.
    last_ = framesPacedByHost() || now - due > std::chrono::milliseconds(100) ? now : due;
    return dt;
}

bool parseWindowSize(const std::optional<std::string>& text, int& w, int& h) {
    if (!text) return true;
    int a = 0, b = 0;
    char x = 0;
    if (std::sscanf(text->c_str(), "%d%c%d", &a, &x, &b) != 3 || (x != 'x' && x != 'X') || a < 64 || b < 64 ||
        a > 8192 || b > 8192)
        return false;
    // Written only after every check, so a refused size leaves the caller's values alone.
    w = a;
    h = b;
    return true;
}

void setScreenSize(platform::Engine& engine, int w, int h) {
    // Each side falls back by itself: 800 x 0 becomes 800 x 960.
    engine.screen().width = w > 0 ? w : 540;
    engine.screen().height = h > 0 ? h : 960;
}

}  // namespace app
