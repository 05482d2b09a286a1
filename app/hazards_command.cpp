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

#include "app/command_run.hpp"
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


namespace app {

using namespace platform;

// Everything one run of the course uses, on the heap: in a browser the frames run after
// runHazards has returned to the page.
struct HazardsRun : CommandRun {
    using CommandRun::CommandRun;
    std::map<std::string, int> counts;
    std::unique_ptr<hazards::HazardsBot> bot;

    bool step() {
        float dt = kFrameSeconds;
        if (!beginFrame(dt)) return false;
        if (bot) bot->beforeFrame(engine);
        engine.step(dt);
        endFrame();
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
    // Headless it draws offscreen too: the pixel-art camera reads its own image.
    WindowSpec window;
    window.title = "Cube Hop - hazards";
    window.width = 1280;  // the course is laid out sideways first
    window.height = 720;
    window.drawHeadless = true;
    if (!windowSizeFromOptions(o, window)) return 2;
    EngineConfig config;
    config.seed = announceSeed(o);
    auto run = std::make_shared<HazardsRun>(o, config);
    Engine& engine = run->engine;
    engine.screen().width = window.width;
    engine.screen().height = window.height;

    HazardsRun* r = run.get();
    hazards::HazardsEventLog::sink = [r](const std::string& line) {
        std::cout << line << "\n";
        const size_t word = line.find_first_not_of(' ', 8);
        if (word != std::string::npos) ++r->counts[line.substr(word, line.find(' ', word) - word)];
    };
    scenes::registerHazardsScene(engine);
    engine.scenes().loadNow("Hazards");
    run->openFrontend(o, window);

    const bool autoplay = o.autoplay || (!run->windowed() && !o.frames && !o.seconds);
    if (autoplay && !o.autoplay) log("No window here: the bot runs the course, headless");
    if (autoplay) run->bot = std::make_unique<hazards::HazardsBot>();
    // The course runs on fixed steps in a window too, so that what happens repeats.
    run->fixedStep = true;
    if (run->frameLimit < 0 && !run->windowed()) run->frameLimit = long(std::ceil(60 / kFrameSeconds));
    return runFrames([run] { return run->step(); }, [run] { return run->finish(); });
}

}  // namespace app
