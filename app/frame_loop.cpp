#include "app/frame_loop.hpp"

#include <cstdio>
#include <utility>

#ifdef GAME_HAS_FRONTEND
#include "frontend/main_loop.hpp"
#endif

namespace app {

int runFrames(std::function<bool()> step, std::function<int()> finish) {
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

bool parseWindowSize(const std::optional<std::string>& text, int& w, int& h) {
    if (!text) return true;
    int a = 0, b = 0;
    char x = 0;
    if (std::sscanf(text->c_str(), "%d%c%d", &a, &x, &b) != 3 || (x != 'x' && x != 'X') || a < 64 || b < 64 ||
        a > 8192 || b > 8192)
        return false;
    w = a;
    h = b;
    return true;
}

}  // namespace app
