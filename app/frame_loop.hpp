#pragma once
// The frame loop of a game command, as the host wants it run: a plain loop on the desktop and
// headless, the page's frame callbacks in a browser (a page must give the browser back its
// thread between frames to be drawn at all).
#include <functional>
#include <optional>
#include <string>

namespace app {

// Calls `step` once a frame until it returns false, then `finish`, and returns its status. In
// a browser it returns at once, before the first frame: `step` and `finish` must own what
// they use (a shared_ptr to the command's state), since the caller's stack is gone by then.
int runFrames(std::function<bool()> step, std::function<int()> finish);

// Whether the host paces the frames itself (a browser); a loop that paces its own frames to
// real time must not wait then.
bool framesPacedByHost();

// "WxH" with each side 64..8192 into w and h; true without a value (w and h unchanged).
bool parseWindowSize(const std::optional<std::string>& text, int& w, int& h);

}  // namespace app
