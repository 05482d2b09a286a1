// `game hop`: the hop game from its splash screen, in a window or headless, with an
// optional bot that plays it.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <filesystem>
#include <vector>

#include "app/command_run.hpp"
#include "app/commands.hpp"
#include "app/frame_loop.hpp"
#include "hop/hop_bot.hpp"
#include "platform/storage/data_files.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/local_clock.hpp"
#include "platform/core/log.hpp"
#include "platform/rendering/render.hpp"
#include "platform/ui/screen.hpp"
#include "platform/core/scenes.hpp"
#include "scenes/hop_scenes.hpp"

#ifdef GAME_HAS_FRONTEND
#include "frontend/frontend.hpp"
#endif

namespace app {

using namespace platform;

namespace {
// The screen of a run without a window and without --size: a phone held upright.
constexpr struct {
    int x, y;
} kHeadlessSize{540, 960};
// A bot game that runs this long (game time) is stopped: something is stuck.
constexpr double kMaxSecondsPerGame = 1800;

}  // namespace

// Everything one run of the hop game uses, on the heap: in a browser the frames run after
// runHop has returned to the page.
struct HopRun : CommandRun {
    using CommandRun::CommandRun;
    ManualLocalClock* botClock = nullptr;
    std::unique_ptr<hop::HopBot> bot;
    std::vector<hop::HopGameResult> results;
    double gameStart = 0;
    size_t lastResults = 0;
    bool stuck = false;

    // One frame; false when the run is over.
    bool step() {
        if (bot && bot->done()) return false;
        float dt = kFrameSeconds;
        if (!beginFrame(dt)) return false;
        if (bot) bot->beforeFrame(engine);
        if (botClock) botClock->advanceSeconds(dt);
        engine.step(dt);
        endFrame();
        if (bot) {
            if (results.size() != lastResults) {
                lastResults = results.size();
                gameStart = engine.time().time;
            }
            if (engine.time().time - gameStart > kMaxSecondsPerGame) {
                logError("The bot's game ran for " + std::to_string(int(kMaxSecondsPerGame)) + " s; stopping");
                stuck = true;
                return false;
            }
        }
        return true;
    }

    // The summary lines; the exit status.
    int finish() {
        if (bot && results.empty()) {
            std::cout << "summary: stopped after " << frame << " frames (" << engine.time().time
                      << " s of game time), before the first game ended" << std::endl;
        } else if (bot) {
            int best = 0, lowest = 0, highest = 0;
            double sum = 0;
            for (size_t i = 0; i < results.size(); ++i) {
                const auto& r = results[i];
                best = std::max(best, r.bestScore);
                lowest = i == 0 ? r.score : std::min(lowest, r.score);
                highest = std::max(highest, r.score);
                sum += r.score;
            }
            char line[240];
            std::snprintf(line, sizeof line,
                          "summary: %zu games, scores %d..%d (mean %.1f), best %d, %ld frames, %.1f s of game time",
                          results.size(), lowest, highest, results.empty() ? 0.0 : sum / double(results.size()),
                          best, frame, engine.time().time);
            std::cout << line << std::endl;
            if (!bot->done() && !stuck) std::cout << "stopped before game " << results.size() + 1 << " ended" << std::endl;
        }
        std::optional<std::filesystem::path> screenshot;
        const auto& captures = engine.render().captureRequests;
        if (!captures.empty()) screenshot = captures.back().file;
#ifdef GAME_HAS_FRONTEND
        if (front && front->lastCapture()) screenshot = front->lastCapture();
#endif
        // A scratch folder goes with the run, its screenshot too.
        if (screenshot && !data.scratch()) std::cout << "screenshot: " << screenshot->string() << std::endl;
        return stuck ? 1 : 0;
    }
};

int runHop(const Options& o) {
    if (!o.arguments.empty()) {
        std::cerr << "game: hop takes no arguments, not '" << o.arguments.front() << "'\n\n" << usageText();
        return 2;
    }
    // Without --size: a phone held upright, fitted to the display by the front-end. Headless
    // it draws offscreen, for the game-over capture.
    WindowSpec window;
    window.drawHeadless = true;
    if (!windowSizeFromOptions(o, window)) return 2;
    EngineConfig config;
    config.seed = announceSeed(o);
    // A bot run keeps its own clock, advanced by the frames, so that a seeded run repeats.
    // A recorded or replayed run's clock too: the recording holds its start and its frame times.
    config.realClock = !o.autoplay && !o.headless && !o.recordInput && !o.replayed;
    auto run = std::make_shared<HopRun>(o, config);
    Engine& engine = run->engine;
    if (!config.realClock) {
        int64_t start = o.seedGiven ? civilToTicks(2026, 1, 1, 12, 0, 0) : SystemLocalClock().nowTicks();
        auto clock = std::make_unique<ManualLocalClock>(start, 0);
        run->botClock = clock.get();
        engine.setClock(std::move(clock));
    }
    engine.screen().width = window.width > 0 ? window.width : kHeadlessSize.x;
    engine.screen().height = window.height > 0 ? window.height : kHeadlessSize.y;
    scenes::registerHopScenes(engine);
    engine.scenes().loadNow("Splash");
    run->openFrontend(o, window);

    // Without a window and without a frame limit nobody could play: the bot takes over.
    const bool autoplay = o.autoplay || (!run->windowed() && !o.frames && !o.seconds);
    if (autoplay && !o.autoplay) log("No window here: the bot plays, headless");
    // A player's frames take the time that passed; the bot's are fixed steps.
    run->fixedStep = autoplay;

    if (autoplay) {
        hop::HopBotConfig bc;
        bc.seed = config.seed + 1;
        bc.games = o.autoplay ? o.games : 3;
        bc.maxScore = o.maxScore.value_or(-1);
        run->bot = std::make_unique<hop::HopBot>(bc);
        HopRun* r = run.get();
        run->bot->onGameFinished = [r](const hop::HopGameResult& g) {
            r->results.push_back(g);
            char line[200];
            std::snprintf(line, sizeof line, "game %zu: score %d, best %d, gems %d, games played %d",
                          r->results.size(), g.score, g.bestScore, g.gems, g.gamesPlayed);
            std::cout << line << std::endl;
        };
    }
    return runFrames([run] { return run->step(); }, [run] { return run->finish(); });
}

}  // namespace app
