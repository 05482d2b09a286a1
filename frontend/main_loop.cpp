#include "frontend/main_loop.hpp"

#include <memory>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace frontend {

#ifdef __EMSCRIPTEN__
namespace {

struct BrowserLoop {
    std::function<bool()> frame;
    std::function<int()> done;
};

void browserFrame(void* arg) {
    auto* loop = static_cast<BrowserLoop*>(arg);
    if (loop->frame()) return;
    emscripten_cancel_main_loop();
    loop->done();
    // The loop owned everything the game used; nothing calls it again.
    delete loop;
}

}  // namespace

int runMainLoop(std::function<bool()> frame, std::function<int()> done) {
    auto* loop = new BrowserLoop{std::move(frame), std::move(done)};
    // 0 frames per second: the browser's own animation-frame rate. Does not return here.
    emscripten_set_main_loop_arg(&browserFrame, loop, 0, 1);
    return 0;
}

bool framesPacedByHost() { return true; }
#else
int runMainLoop(std::function<bool()> frame, std::function<int()> done) {
    while (frame()) {
    }
    return done();
}

bool framesPacedByHost() { return false; }
#endif

}  // namespace frontend
