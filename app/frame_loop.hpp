#pragma once
// The frame loop of a game command, as the host wants it run: a plain loop on the desktop and
// headless, the page's frame callbacks in a browser (a page must give the browser back its
// thread between frames to be drawn at all).
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace platform {
class Engine;
}

namespace app {

// The fixed step of bots, headless runs and recordings, and a window's default frame.
inline constexpr float kFrameSeconds = 1.0f / 60.0f;
inline constexpr std::chrono::steady_clock::duration kFramePeriod =
    std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<float>(kFrameSeconds));

// Real time between a window's frames.
class FrameClock {
public:
    // The real seconds since the last frame began (at most 0.1); this frame begins now.
    float elapsed();
    // Waits until `period` after the last frame began (unless the host paces the frames),
    // then does what elapsed() does. A frame more than 0.1 s late starts the count afresh, so
    // a stall is not made up by a burst of frames.
    float paced(std::chrono::steady_clock::duration period);

private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// Calls `step` once a frame until it returns false, then `finish`, and returns its status. In
// a browser it returns at once, before the first frame: `step` and `finish` must own what
// they use (a shared_ptr to the command's state), since the caller's stack is gone by then.
int runFrames(std::function<bool()> step, std::function<int()> finish);

// With every > 0, runFrames prints "memory: frame F rss-kb R objects O" (resident memory of the process and
// live objects of the current engine) after frame 1, every `every` frames, and after the last frame.
void setMemoryReport(long every);

// Whether the host paces the frames itself (a browser); a loop that paces its own frames to
// real time must not wait then.
bool framesPacedByHost();

// "WxH" with each side 64..8192 into w and h; true without a value (w and h unchanged).
bool parseWindowSize(const std::optional<std::string>& text, int& w, int& h);

// The engine's screen before a front-end says otherwise: w x h, or without a size (0) a phone
// held upright (540 x 960), the shape of a run without a window.
void setScreenSize(platform::Engine& engine, int w, int h);

}  // namespace app
