// `game hop`: the hop game from its splash screen, in a window or headless, with an
// optional bot that plays it.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>
#include <filesystem>
#include <vector>

#include "app/commands.hpp"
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
constexpr float kFrameSeconds = 1.0f / 60.0f;
// The screen of a run without a window and without --size: a phone held upright.
constexpr struct {
    int x, y;
} kHeadlessSize{540, 960};
// A bot game that runs this long (game time) is stopped: something is stuck.
constexpr double kMaxSecondsPerGame = 1800;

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

int runHop(const Options& o) {
    if (!o.arguments.empty()) {
        std::cerr << "game: hop takes no arguments, not '" << o.arguments.front() << "'\n\n" << usageText();
        return 2;
    }
    // Without --size: a phone held upright, fitted to the display by the front-end.
    int width = 0, height = 0;
    if (!parseSize(o.size, width, height)) {
        std::cerr << "game: --size needs WxH, for example 720x1280\n";
        return 2;
    }
    EngineConfig config;
    config.dataFolder = resolveDataFolder(o.dataDir);
    config.seed = o.seedGiven ? o.seed : 0;
    // A bot run keeps its own clock, advanced by the frames, so that a seeded run repeats.
    config.realClock = !o.autoplay && !o.headless;
    Engine engine(config);
    ManualLocalClock* botClock = nullptr;
    if (!config.realClock) {
        int64_t start = o.seedGiven ? civilToTicks(2026, 1, 1, 12, 0, 0) : SystemLocalClock().nowTicks();
        auto clock = std::make_unique<ManualLocalClock>(start, 0);
        botClock = clock.get();
        engine.setClock(std::move(clock));
    }
    engine.screen().width = width > 0 ? width : kHeadlessSize.x;
    engine.screen().height = height > 0 ? height : kHeadlessSize.y;
    scenes::registerHopScenes(engine);
    engine.scenes().loadNow("Splash");

#ifdef GAME_HAS_FRONTEND
    std::unique_ptr<frontend::Frontend> front;
    {
        frontend::FrontendConfig fc;
        fc.width = width;
        fc.height = height;
        fc.offscreen = o.headless;
        fc.audio = !o.headless;
        front = frontend::Frontend::create(fc, engine);
        if (front && o.recordDir) front->setRecording(*o.recordDir, o.recordEvery);
    }
#endif
    bool windowed = false;
#ifdef GAME_HAS_FRONTEND
    windowed = front && !front->offscreen();
#endif
    // Without a window and without a frame limit nobody could play: the bot takes over.
    const bool autoplay = o.autoplay || (!windowed && !o.frames && !o.seconds);
    if (autoplay && !o.autoplay) log("No window here: the bot plays, headless");

    std::unique_ptr<hop::HopBot> bot;
    std::vector<hop::HopGameResult> results;
    if (autoplay) {
        hop::HopBotConfig bc;
        bc.seed = o.seedGiven ? o.seed + 1 : 1;
        bc.games = o.autoplay ? o.games : 3;
        bc.maxScore = o.maxScore.value_or(-1);
        bot = std::make_unique<hop::HopBot>(bc);
        bot->onGameFinished = [&](const hop::HopGameResult& r) {
            results.push_back(r);
            char line[200];
            std::snprintf(line, sizeof line, "game %zu: score %d, best %d, gems %d, games played %d", results.size(),
                          r.score, r.bestScore, r.gems, r.gamesPlayed);
            std::cout << line << std::endl;
        };
    }

    long frameLimit = o.frames.value_or(-1);
    if (o.seconds) frameLimit = long(std::ceil(*o.seconds / kFrameSeconds));
    long frame = 0;
    double gameStart = 0;
    size_t lastResults = 0;
    bool stuck = false;
    auto last = std::chrono::steady_clock::now();
    const auto framePeriod = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / double(std::max(1, o.fps))));
    while (!engine.quitRequested()) {
        if (frameLimit >= 0 && frame >= frameLimit) break;
        if (bot && bot->done()) break;
        float dt = kFrameSeconds;
#ifdef GAME_HAS_FRONTEND
        if (front && !front->pumpEvents()) break;
        if (windowed) {
            // A window runs at --fps frames per second whatever the display's refresh, so
            // rules that act per frame (the keyboard slide) mean the same on every display.
            // A player's frames take the time that passed; the bot's are fixed steps.
            const auto due = last + framePeriod;
            std::this_thread::sleep_until(due);
            const auto now = std::chrono::steady_clock::now();
            if (!bot) dt = std::clamp(std::chrono::duration<float>(now - last).count(), 0.0f, 0.1f);
            last = now - due > std::chrono::milliseconds(100) ? now : due;
        }
#endif
        if (bot) bot->beforeFrame(engine);
        if (botClock) botClock->advanceSeconds(dt);
        engine.step(dt);
#ifdef GAME_HAS_FRONTEND
        if (front) front->render();
#endif
        ++frame;
        if (bot) {
            if (results.size() != lastResults) {
                lastResults = results.size();
                gameStart = engine.time().time;
            }
            if (engine.time().time - gameStart > kMaxSecondsPerGame) {
                logError("The bot's game ran for " + std::to_string(int(kMaxSecondsPerGame)) + " s; stopping");
                stuck = true;
                break;
            }
        }
    }
    (void)last;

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
                      results.size(), lowest, highest, results.empty() ? 0.0 : sum / double(results.size()), best,
                      frame, engine.time().time);
        std::cout << line << std::endl;
        if (!bot->done() && !stuck) std::cout << "stopped before game " << results.size() + 1 << " ended" << std::endl;
    }
    std::optional<std::filesystem::path> screenshot;
    const auto& captures = engine.render().captureRequests;
    if (!captures.empty()) screenshot = captures.back().file;
#ifdef GAME_HAS_FRONTEND
    if (front && front->lastCapture()) screenshot = front->lastCapture();
#endif
    if (screenshot) std::cout << "screenshot: " << screenshot->string() << std::endl;
    return stuck ? 1 : 0;
}

}  // namespace app
