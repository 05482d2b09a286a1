#pragma once
// The program's frame loop, as the host wants it run. On the desktop it is a plain loop; in a
// browser every call is one of the page's animation-frame callbacks, because a page must
// return to the browser between frames to be drawn at all.
#include <functional>

namespace frontend {

// Calls `frame` once per frame until it returns false, then `done`. On the desktop returns
// `done`'s result. In a browser it returns only to the browser: the caller's stack is gone
// afterwards, so everything the two functions use must live on the heap (own it in them).
int runMainLoop(std::function<bool()> frame, std::function<int()> done);

// Whether the host paces frames itself (a browser's frame callbacks); a loop that paces its
// own frames to real time must then not wait between them.
bool framesPacedByHost();

}  // namespace frontend
