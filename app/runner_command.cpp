// `game runner`: the level runner from its main menu (or a level, or the endless scene), in a
// window or headless with a bot that plays through the on-screen controls; and
// `game runner balance`, bot runs per level written as a CSV and a PNG plot.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include "app/balance_plot.hpp"
#include "app/command_run.hpp"
#include "app/commands.hpp"
#include "app/frame_loop.hpp"
#include "app/runner_setup.hpp"
#include "app/verify_report.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/services/services.hpp"
#include "platform/storage/data_files.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/screen.hpp"
#include "runner/course_tier.hpp"
#include "runner/game_manager.hpp"
#include "runner/game_scene_manager.hpp"
#include "runner/runner_bot.hpp"
#include "scenes/runner_scenes.hpp"
#include "scenes/store_scene.hpp"
#include "store/store_bot.hpp"

#ifdef GAME_HAS_FRONTEND
#include "frontend/frontend.hpp"
#include "frontend/png_file.hpp"
#endif

namespace app {

using namespace platform;

namespace {
// A rewarded video takes this long (real time) to load again after one was shown.
constexpr double kVideoRefillSeconds = 20;
// A bot attempt that runs this long (game time) is stopped: something is stuck.
constexpr double kMaxAttemptSeconds = 900;

// One attempt: won, lost, or (a run of the endless course that was still going) stopped.
std::string attemptLine(const runner::RunnerAttempt& a, bool stopped = false) {
    char line[200];
    std::snprintf(line, sizeof line, "level %d: %s, score %d, coins %d, %.1f s, revives %d", a.level,
                  stopped ? "stopped" : a.won ? "won" : "lost", a.score, a.coins, a.gameSeconds, a.revives);
    return line;
}

const char* tierName(int t) { return runner::courseTierName(t); }
int tierOf(const runner::GameSceneManager& gsm, float x) { return runner::courseTierAt(gsm, x); }
}  // namespace

void setUpRunner(Engine& engine, bool botRun) {
    engine.services().ads = std::make_unique<LocalRewardedAds>(engine, botRun ? kVideoRefillSeconds : 0);
    scenes::registerRunnerScenes(engine);
}

// Everything one runner session uses, on the heap: in a browser the frames run after
// runRunner has returned to the page.
struct RunnerRun : CommandRun {
    using CommandRun::CommandRun;
    bool endless = false, limitedBySeconds = false;
    std::unique_ptr<runner::RunnerBot> bot;
    int attempts = 0, wins = 0, revives = 0;
    // --shop: after each won level the store bot spends the coins before the next level.
    bool shopNext = false;
    std::unique_ptr<store::StoreBot> shopper;
    int lastLoads = -1;
    double nextReport = 60;
    bool stuck = false;
    // --replay: no bot plays, so the run says itself whether the recorded input won its level.
    bool replaying = false;
    int replayWonLevel = -1;

    bool step() {
        if (bot && bot->done()) return false;
        float dt = kFrameSeconds;
        if (!beginFrame(dt)) return false;
        if (shopNext && engine.scenes().activeName() == "Level" && !runner::GameSceneManager::gameStarted &&
            !engine.scenes().loadPending()) {
            shopNext = false;
            engine.scenes().load(scenes::kStoreScene);
            shopper = std::make_unique<store::StoreBot>();
            shopper->onEvent = [](const std::string& line) { std::cout << "store: " << line << std::endl; };
        } else if (shopper && engine.scenes().activeName() == scenes::kStoreScene) {
            shopper->beforeFrame(engine);
        } else if (bot) {
            bot->beforeFrame(engine);
        }
        engine.step(dt);
        endFrame();
        // Events: every scene load, with the level a level scene starts.
        if (engine.scenes().loadCount() != lastLoads) {
            lastLoads = engine.scenes().loadCount();
            const std::string& scene = engine.scenes().activeName();
            std::cout << "scene " << scene;
            if (scene == "Level")
                if (GameObject* g = engine.findWithTag("GM"))
                    if (auto* gsm = g->getComponent<runner::GameSceneManager>())
                        std::cout << ", level " << gsm->levelBeingEntered();
            std::cout << std::endl;
        }
        const std::string& scene = engine.scenes().activeName();
        if (replaying && replayWonLevel < 0 && scene == "Level")
            if (GameObject* g = engine.findWithTag("GM"))
                if (auto* gsm = g->getComponent<runner::GameSceneManager>(); gsm && gsm->gameWinRunning()) {
                    replayWonLevel = gsm->currentLevel;
                    std::cout << "level " << replayWonLevel << ": won by the replay at frame " << frame << std::endl;
                }
        if (bot && engine.time().time >= nextReport && (endless || scene == "Endless")) {
            GameObject* player = engine.findWithTag("Player");
            char line[160];
            std::snprintf(line, sizeof line, "t %.0f s: x %.0f, live objects %zu", engine.time().time,
                          player ? player->transform().position().x : 0.0f, engine.objectCount());
            std::cout << line << std::endl;
            nextReport += 60;
        }
        if (bot && engine.time().time > kMaxAttemptSeconds * 8 && !limitedBySeconds) {
            if (endless) return false;  // the endless course has no end: the time cap ends its run
            logError("The runner bot ran too long without finishing; stopping");
            stuck = true;
            return false;
        }
        return true;
    }

    int finish() {
        if (replaying && replayWonLevel < 0)
            std::cout << "replay: no level won in its " << frame << " frames" << std::endl;
        if (bot) {
            // The endless course's run in progress is an attempt too, neither won nor lost.
            if (endless && bot->inAttempt()) {
                const runner::RunnerAttempt a = bot->current(engine);
                ++attempts;
                revives += a.revives;
                std::cout << attemptLine(a, true) << std::endl;
            }
            char line[200];
            std::snprintf(line, sizeof line,
                          "summary: %d attempts, %d won, %d revives, %ld frames, %.1f s of game time%s", attempts,
                          wins, revives, frame, engine.time().time, bot->gaveUp() ? ", gave up" : "");
            std::cout << line << std::endl;
            if (bot->gaveUp()) return 1;
        }
        return stuck ? 1 : 0;
    }
};

int runRunner(const Options& o) {
    // Without --size: a phone held upright, fitted to the display by the front-end.
    WindowSpec window;
    if (!windowSizeFromOptions(o, window)) return 2;
    const bool botRun = isBotOrHeadless(o);
    EngineConfig config;
    config.seed = announceSeed(o);
    // A bot plays in a data folder of its own unless one is named: the player's progress stays.
    auto run = std::make_shared<RunnerRun>(o, config);
    Engine& engine = run->engine;
    // Level 0 is the endless course, in the level scene: its run ends only when stopped.
    run->endless = o.endless || (o.level && *o.level <= 0);
    run->limitedBySeconds = o.seconds.has_value();
    run->replaying = o.replayed != nullptr;
    // A bot's run prints its events; the engine's informative lines only with --verbose.
    if (botRun) setLogQuiet(!o.verbose);
    setScreenSize(engine, window.width, window.height);
    setUpRunner(engine, botRun);

    int firstLevel = o.level.value_or(o.levels ? o.levels->first : 1);
    int lastLevel = o.levels ? o.levels->second : firstLevel;
    if (o.level || o.levels) engine.prefs().setInt("ItsLeveln", firstLevel);
    std::string startScene = "MainMenu";
    if (o.endless)
        startScene = "Endless";
    else if (o.level || o.levels)
        startScene = "Level";
    engine.scenes().loadNow(startScene);
    run->openFrontend(o, window);

    const bool autoplay = o.autoplay || (!run->windowed() && !o.frames && !o.seconds);
    // The bot's fixed frames are paced to real time so that it can be watched; a player's
    // frames take the time that passed.
    run->fixedStep = autoplay;
    if (autoplay) {
        runner::RunnerBotConfig bc;
        bc.seed = config.seed + 1;
        bc.lastLevel = o.endless ? 0 : lastLevel;
        bc.endless = o.endless;
        if (o.endless) bc.maxAttemptsPerLevel = 1 << 30;  // endless play goes on until the time is up
        run->bot = std::make_unique<runner::RunnerBot>(bc);
        RunnerRun* r = run.get();
        const bool shop = o.shop;
        run->bot->onAttempt = [r, shop](const runner::RunnerAttempt& a) {
            ++r->attempts;
            r->wins += a.won ? 1 : 0;
            r->revives += a.revives;
            std::cout << attemptLine(a) << std::endl;
            if (a.won && shop) r->shopNext = true;
        };
    }
    return runFrames([run] { return run->step(); }, [run] { return run->finish(); });
}

int runRunnerBalance(const Options& o) {
    const int first = o.levels ? o.levels->first : 1, last = o.levels ? o.levels->second : 20;
    const int runs = o.runs;
    const uint64_t seed = o.seedGiven ? o.seed : 1;
    const std::filesystem::path folder = o.out.value_or(std::filesystem::current_path());
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path csvPath = folder / "runner_balance.csv", pngPath = folder / "runner_balance.png";
    std::ofstream csv(csvPath);
    if (!csv) {
        std::cerr << "game: cannot write " << csvPath.string() << "\n";
        return 1;
    }
    csv << "level,run,seed,result,score,coins,game_seconds,death_x,death_tier,verifier,margin\n";
    setLogQuiet(!o.verbose);
    std::vector<LevelBalance> levels;
    std::vector<int> deathsPerTier(6, 0);
    const auto began = std::chrono::steady_clock::now();
    const int total = (last - first + 1) * runs;
    int done = 0;
    for (int level = first; level <= last; ++level) {
        LevelBalance lb;
        lb.level = level;
        // The verifier's answer for the level: "hard" (a narrow margin) and "impossible" (no win found) read apart.
        const VerifyRow verified = verifyRunnerLevel(level, seed, o.budget.value_or(kVerifyBudgetSeconds));
        lb.verifierWon = verified.won;
        lb.margin = verified.margin;
        for (int run = 0; run < runs; ++run) {
            const uint64_t runSeed = seed * 1000003ull + uint64_t(level) * 1009ull + uint64_t(run);
            EngineConfig config;
            config.seed = runSeed;
            Engine engine(config);
            setUpRunner(engine, true);
            engine.prefs().setInt("ItsLeveln", level);
            engine.scenes().loadNow("Level");
            runner::RunnerBotConfig bc;
            bc.seed = runSeed + 7;
            bc.lastLevel = level;
            bc.revive = false;
            bc.maxAttemptsPerLevel = 1;
            runner::RunnerBot bot(bc);
            std::optional<runner::RunnerAttempt> result;
            int tier = -1;
            bot.onAttempt = [&](const runner::RunnerAttempt& a) {
                result = a;
                if (!a.won)
                    if (GameObject* g = engine.findWithTag("GM"))
                        if (auto* gsm = g->getComponent<runner::GameSceneManager>()) tier = tierOf(*gsm, a.deathX);
            };
            while (!result && engine.time().time < kMaxAttemptSeconds) {
                bot.beforeFrame(engine);
                engine.step(kFrameSeconds);
            }
            runner::RunnerAttempt a = result.value_or(bot.current(engine));
            ++lb.runs;
            lb.wins += a.won ? 1 : 0;
            lb.seconds += a.gameSeconds;
            lb.coins += a.coins;
            if (!a.won && tier >= 0) ++deathsPerTier[size_t(tier)];
            char row[280];
            std::snprintf(row, sizeof row, "%d,%d,%llu,%s,%d,%d,%.2f,%.1f,%s,%s,%d\n", level, run + 1,
                          static_cast<unsigned long long>(runSeed), a.won ? "won" : (result ? "lost" : "timeout"),
                          a.score, a.coins, a.gameSeconds, a.won ? 0.0f : a.deathX, a.won || tier < 0 ? "" : tierName(tier),
                          verified.won ? "won" : "no win found", verified.margin);
            csv << row;
            ++done;
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            const double left = done > 0 ? elapsed / done * (total - done) : 0;
            std::fprintf(stderr, "\rbalance: levels %d of %d, runs %d of %d, about %.0f s left   ", level - first + (run + 1 == runs),
                         last - first + 1, done, total, left);
        }
        lb.seconds /= std::max(1, lb.runs);
        lb.coins /= std::max(1, lb.runs);
        levels.push_back(lb);
    }
    std::fprintf(stderr, "\n");
    csv.close();
    std::cout << "csv: " << csvPath.string() << std::endl;
    const BalancePicture picture = drawBalance(levels, deathsPerTier);
#ifdef GAME_HAS_FRONTEND
    frontend::RgbaImage image;
    image.width = picture.width;
    image.height = picture.height;
    image.rgba = picture.rgba;
    if (!frontend::savePng(pngPath, image)) return 1;
    std::cout << "plot: " << pngPath.string() << std::endl;
#else
    std::cout << "plot: not written (this build has no PNG writer)" << std::endl;
#endif
    for (const LevelBalance& l : levels)
        std::cout << "level " << l.level << ": won " << l.wins << " of " << l.runs << ", " << l.seconds << " s, "
                  << l.coins << " coins, verifier " << (l.verifierWon ? "won, margin " + std::to_string(l.margin) : "no win found")
                  << std::endl;
    return 0;
}

}  // namespace app
