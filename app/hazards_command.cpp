// `game hazards`: the hazards demonstration course, in a window or headless, with a bot
// (--autoplay) that runs it. It prints damage, deaths, target switches and shots as they
// happen; --record DIR writes the pixel-art frames.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "app/commands.hpp"
#include "app/frame_loop.hpp"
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

}  // namespace

// Everything one run of the course uses, on the heap: in a browser the frames run after
// runHazards has returned to the page.
struct HazardsRun {
    explicit HazardsRun(const EngineConfig& config) : engine(config) {}
    Engine engine;
    std::map<std::string, int> counts;
#ifdef GAME_HAS_FRONTEND
    std::unique_ptr<frontend::Frontend> front;
#endif
    bool windowed = false;
    std::unique_ptr<hazards::HazardsBot> bot;
    long frameLimit = -1;
    long frame = 0;
    FrameClock frameClock;

    bool step() {
        if (engine.quitRequested()) return false;
        if (frameLimit >= 0 && frame >= frameLimit) return false;
        float dt = kFrameSeconds;
#ifdef GAME_HAS_FRONTEND
        if (front && !front->pumpEvents()) return false;
        if (windowed) frameClock.paced(kFramePeriod);
#endif
        if (bot) bot->beforeFrame(engine);
        engine.step(dt);
#ifdef GAME_HAS_FRONTEND
        if (front) front->render();
#endif
        ++frame;
        return true;
    }

    int finish() {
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
};

int runHazards(const Options& o) {
    int width = 1280, height = 720;
    if (!parseWindowSize(o.size, width, height)) {
        std::cerr << "game: --size needs WxH, for example 1280x720\n";
        return 2;
    }
    EngineConfig config;
    config.dataFolder = resolveDataFolder(o.dataDir);
    config.seed = announceSeed(o);
    auto run = std::make_shared<HazardsRun>(config);
    Engine& engine = run->engine;
    engine.screen().width = width;
    engine.screen().height = height;

    HazardsRun* r = run.get();
    hazards::HazardsEventLog::sink = [r](const std::string& line) {
        std::cout << line << "\n";
        const size_t word = line.find_first_not_of(' ', 8);
        if (word != std::string::npos) ++r->counts[line.substr(word, line.find(' ', word) - word)];
    };
    scenes::registerHazardsScene(engine);
    engine.scenes().loadNow("Hazards");

#ifdef GAME_HAS_FRONTEND
    {
        frontend::FrontendConfig fc;
        fc.width = width;
        fc.height = height;
        fc.offscreen = o.headless;
        fc.audio = !o.headless;
        fc.title = "Cube Hop - hazards";
        run->front = frontend::Frontend::create(fc, engine);
        if (run->front && o.recordDir) run->front->setRecording(*o.recordDir, o.recordEvery);
    }
    run->windowed = run->front && !run->front->offscreen();
#endif
    const bool autoplay = o.autoplay || (!run->windowed && !o.frames && !o.seconds);
    if (autoplay && !o.autoplay) log("No window here: the bot runs the course, headless");
    if (autoplay) run->bot = std::make_unique<hazards::HazardsBot>();

    run->frameLimit = o.frames.value_or(-1);
    if (o.seconds) run->frameLimit = long(std::ceil(*o.seconds / kFrameSeconds));
    if (run->frameLimit < 0 && !run->windowed) run->frameLimit = long(std::ceil(60 / kFrameSeconds));
    return runFrames([run] { return run->step(); }, [run] { return run->finish(); });
}

}  // namespace app
