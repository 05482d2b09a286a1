// `game hazards`: the hazards demonstration course, in a window or headless, with a bot
// (--autoplay) that runs it. It prints damage, deaths, target switches and shots as they
// happen; --record DIR writes the pixel-art frames.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "app/commands.hpp"
#include "hazards/demo/event_log.hpp"
#include "hazards/hazards_bot.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/storage/data_files.hpp"
#include "platform/ui/screen.hpp"
#include "scenes/hazards_scene.hpp"

#ifdef GAME_HAS_FRONTEND
#include "frontend/frontend.hpp"
#endif

namespace app {

using namespace platform;

namespace {
constexpr float kFrameSeconds = 1.0f / 60.0f;

bool parseSize(const std::optional<std::string>& s, int& w, int& h) {
    if (!s) return true;
    int a = 0, b = 0;
    char x = 0;
    if (std::sscanf(s->c_str(), "%d%c%d", &a, &x, &b) != 3 || (x != 'x' && x != 'X') || a < 64 || b < 64 || a > 8192 ||
        b > 8192)
        return false;
    w = a;
    h = b;
    return true;
}
}  // namespace

int runHazards(const Options& o) {
    int width = 1280, height = 720;
    if (!parseSize(o.size, width, height)) {
        std::cerr << "game: --size needs WxH, for example 1280x720\n";
        return 2;
    }
    EngineConfig config;
    config.dataFolder = resolveDataFolder(o.dataDir);
    config.seed = announceSeed(o);
    Engine engine(config);
    engine.screen().width = width;
    engine.screen().height = height;

    std::map<std::string, int> counts;
    hazards::HazardsEventLog::sink = [&](const std::string& line) {
        std::cout << line << "\n";
        const size_t word = line.find_first_not_of(' ', 8);
        if (word != std::string::npos) ++counts[line.substr(word, line.find(' ', word) - word)];
    };
    scenes::registerHazardsScene(engine);
    engine.scenes().loadNow("Hazards");

#ifdef GAME_HAS_FRONTEND
    std::unique_ptr<frontend::Frontend> front;
    {
        frontend::FrontendConfig fc;
        fc.width = width;
        fc.height = height;
        fc.offscreen = o.headless;
        fc.audio = !o.headless;
        fc.title = "Cube Hop - hazards";
        front = frontend::Frontend::create(fc, engine);
        if (front && o.recordDir) front->setRecording(*o.recordDir, o.recordEvery);
    }
#endif
    bool windowed = false;
#ifdef GAME_HAS_FRONTEND
    windowed = front && !front->offscreen();
#endif
    const bool autoplay = o.autoplay || (!windowed && !o.frames && !o.seconds);
    if (autoplay && !o.autoplay) log("No window here: the bot runs the course, headless");
    std::unique_ptr<hazards::HazardsBot> bot;
    if (autoplay) bot = std::make_unique<hazards::HazardsBot>();

    long frameLimit = o.frames.value_or(-1);
    if (o.seconds) frameLimit = long(std::ceil(*o.seconds / kFrameSeconds));
    if (frameLimit < 0 && !windowed) frameLimit = long(std::ceil(60 / kFrameSeconds));
    long frame = 0;
    auto last = std::chrono::steady_clock::now();
    while (!engine.quitRequested()) {
        if (frameLimit >= 0 && frame >= frameLimit) break;
        float dt = kFrameSeconds;
#ifdef GAME_HAS_FRONTEND
        if (front && !front->pumpEvents()) break;
        if (windowed) {
            const auto due = last + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                        std::chrono::duration<float>(kFrameSeconds));
            std::this_thread::sleep_until(due);
            const auto now = std::chrono::steady_clock::now();
            last = now - due > std::chrono::milliseconds(100) ? now : due;
        }
#endif
        if (bot) bot->beforeFrame(engine);
        engine.step(dt);
#ifdef GAME_HAS_FRONTEND
        if (front) front->render();
#endif
        ++frame;
    }
    (void)last;
    hazards::HazardsEventLog::sink = nullptr;
    char line[320];
    std::snprintf(line, sizeof line,
                  "summary: %ld frames, %.1f s; %d damage, %d deaths, %d target switches, %d shots, %d beams, "
                  "%d enemy shots, %d runs ended, %d bot jumps",
                  frame, engine.time().time, counts["damage"], counts["death"], counts["target"], counts["shot"],
                  counts["beam"], counts["enemy"], counts["run"], bot ? bot->jumps() : 0);
    std::cout << line << std::endl;
    return 0;
}

}  // namespace app
