// `game kit`: the retention kit's example scene, in a window or headless. Headless, the
// example's buttons are pressed in order (--press NAME[:ARG]) and the kit's events printed.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/command_run.hpp"
#include "app/commands.hpp"
#include "app/frame_loop.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/local_clock.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/services/services.hpp"
#include "platform/storage/data_files.hpp"
#include "platform/ui/screen.hpp"
#include "retention/kit_config.hpp"
#include "retention/kit_presser.hpp"
#include "retention/retention.hpp"
#include "scenes/kit_scene.hpp"
#include "scenes/kit_scene_feedback.hpp"


namespace app {

using namespace platform;

namespace {

// "+1d", "-3h", "+30m", "90s" -> seconds; nothing for anything else.
std::optional<double> parseClockOffset(const std::string& text) {
    if (text.size() < 2) return std::nullopt;
    const char unit = text.back();
    const double scale = unit == 'd' ? 86400 : unit == 'h' ? 3600 : unit == 'm' ? 60 : unit == 's' ? 1 : 0;
    if (scale == 0) return std::nullopt;
    const std::string number = text.substr(0, text.size() - 1);
    try {
        size_t used = 0;
        const double v = std::stod(number, &used);
        if (used != number.size() || !std::isfinite(v)) return std::nullopt;
        return v * scale;
    } catch (...) {
        return std::nullopt;
    }
}

// Passes every call on to the platform's game services and prints the achievement reports.
class PrintingGameServices final : public GameServices {
public:
    explicit PrintingGameServices(std::unique_ptr<GameServices> inner) : inner_(std::move(inner)) {}
    void signIn(std::function<void(bool)> done) override {
        inner_->signIn([done = std::move(done)](bool ok) {
            std::cout << "game services sign-in " << (ok ? "succeeded" : "failed") << std::endl;
            if (done) done(ok);
        });
    }
    bool isSignedIn() const override { return inner_->isSignedIn(); }
    void reportProgress(std::string_view id, double progress, std::function<void(bool)> done) override {
        std::cout << "achievement report " << id << " " << progress << "%" << std::endl;
        inner_->reportProgress(id, progress, [id = std::string(id), done = std::move(done)](bool ok) {
            std::cout << "achievement " << id << (ok ? " confirmed" : " not confirmed") << std::endl;
            if (done) done(ok);
        });
    }
    void showAchievements() override {
        std::cout << "achievements screen" << std::endl;
        inner_->showAchievements();
    }

private:
    std::unique_ptr<GameServices> inner_;
};
}  // namespace

// Everything one run of the kit uses, on the heap: in a browser the frames run after runKit
// has returned to the page.
struct KitRun : CommandRun {
    KitRun(const Options& o, const EngineConfig& config, std::vector<retention::KitPress> p)
        : CommandRun(o, config), presses(std::move(p)),
          presser([](const std::string& line) { std::cout << line << std::endl; }) {}
    std::vector<retention::KitPress> presses;
    retention::KitPresser presser;
    ManualLocalClock* clock = nullptr;
    size_t nextPress = 0;
    bool listening = false;
    platform::Id listenedKit{};
    long relistenAt = -1;
    std::chrono::steady_clock::time_point startupDeadline;
    int failed = 0;

    bool step() {
        float dt = kFrameSeconds;
        if (!beginFrame(dt)) return false;
        // Frame 0 creates the kit and runs its first frame, frame 1 wakes the panels its events
        // opened; the listeners join after that and the presses follow, one per frame.
        if (frame == 2 && !listening) {
            presser.listen();
            listening = true;
            listenedKit = retention::Retention::instance.id();
        }
        // A kit started again (the example's New day) has new services: listen to them too,
        // once the new kit has had its first frame.
        if (listening && retention::Retention::instance && retention::Retention::instance.id() != listenedKit) {
            if (relistenAt < 0) relistenAt = frame + 2;
            if (frame >= relistenAt) {
                presser.listen();
                listenedKit = retention::Retention::instance.id();
                relistenAt = -1;
            }
        }
        // Requests the kit sent at launch (today's challenges from a server) are waited for
        // first, for up to kStartupWaitSeconds of real time; those frames do not count.
        const bool waiting = frame == 2 && engine.services().http && engine.services().http->inFlight() > 0 &&
                             std::chrono::steady_clock::now() < startupDeadline;
        if (frame >= 2 && !waiting && nextPress < presses.size())
            if (!presser.press(engine, presses[nextPress++])) ++failed;
        clock->advanceSeconds(dt);
        engine.step(dt);
        if (waiting) {
            drawFrame();
            if (!framesPacedByHost()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return true;
        }
        endFrame();
        return true;
    }
};

int runKit(const Options& o) {
    std::vector<retention::KitPress> presses;
    for (const std::string& text : o.presses) {
        std::string error;
        auto p = retention::parseKitPress(text, error);
        if (!p) {
            std::cerr << "game: " << error << "\n";
            return 2;
        }
        presses.push_back(*p);
    }
    double offset = 0;
    for (const std::string& text : o.clockOffsets) {
        auto s = parseClockOffset(text);
        if (!s) {
            std::cerr << "game: --clock needs an offset such as +1d, -2h, +30m or +90s, not '" << text << "'\n";
            return 2;
        }
        offset += *s;
    }

    // Without --size: a phone held upright (a window is fitted to the display by the front-end).
    WindowSpec window;
    window.title = "Cube Hop: retention kit";
    if (!windowSizeFromOptions(o, window)) return 2;
    const auto configFile = o.kitConfig.value_or(scenes::defaultKitConfigFile());
    // The kit is what this command shows: without a configuration it can read there is nothing to run.
    {
        retention::KitSettings probe;
        const retention::KitConfigLoad config = retention::loadKitConfig(configFile, probe);
        if (!config.read) {
            std::cerr << "game: " << config.error << "\n";
            return 1;
        }
    }

    EngineConfig config;
    config.seed = announceSeed(o);
    auto run = std::make_shared<KitRun>(o, config, std::move(presses));
    run->presser.onNewDay = [engine = &run->engine] {
        auto* feedback = engine->findObjectOfType<scenes::KitSceneFeedback>();
        if (feedback) feedback->newDay();
        return feedback != nullptr;
    };
    Engine& engine = run->engine;
    setScreenSize(engine, window.width, window.height);
    // The kit's local clock: now (or a fixed noon when seeded, so runs repeat), moved by
    // --clock and advanced by the frames.
    const int64_t start = o.seedGiven ? civilToTicks(2026, 1, 1, 12, 0, 0) : SystemLocalClock().nowTicks();
    auto clockOwned = std::make_unique<ManualLocalClock>(start, 0);
    clockOwned->advanceSeconds(offset);
    run->clock = clockOwned.get();
    engine.setClock(std::move(clockOwned));
    if (engine.services().gameServices)
        engine.services().gameServices =
            std::make_unique<PrintingGameServices>(std::move(engine.services().gameServices));

    scenes::registerKitScene(engine, configFile);
    engine.scenes().loadNow("Kit");
    run->openFrontend(o, window);
    if (!run->windowed() && !o.headless) log("No window here: running headless");
    // The kit's events and the real time a player's window takes.
    run->fixedStep = !run->windowed();

    const long pressCount = long(run->presses.size());
    // A window stays until it is closed; headless without a limit: the presses, then two
    // seconds for what they started. A limit always leaves room for every press.
    if (!run->windowed() && run->frameLimit < 0) run->frameLimit = pressCount + 3 + long(2 / kFrameSeconds);
    if (run->frameLimit >= 0) run->frameLimit = std::max(run->frameLimit, pressCount + 3);

    constexpr double kStartupWaitSeconds = 5;
    run->startupDeadline = std::chrono::steady_clock::now() +
                           std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double>(kStartupWaitSeconds));
    return runFrames([run] { return run->step(); }, [run] { return run->failed ? 1 : 0; });
}

}  // namespace app
