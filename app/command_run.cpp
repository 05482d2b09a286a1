#include "app/command_run.hpp"

#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <string_view>
#include <iostream>
#include <system_error>

#include "app/run_input.hpp"
#include "platform/core/input.hpp"
#include "platform/core/input_recording.hpp"
#include "platform/core/local_clock.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/ui_input_replay.hpp"
#include "platform/storage/data_files.hpp"

#ifdef GAME_HAS_FRONTEND
#include "frontend/frontend.hpp"
#include "frontend/gl_context.hpp"
#endif

namespace app {

using namespace platform;

namespace {
// Whether a window can open here: a display, and no video driver asked for that has none.
bool windowExpected() {
#ifdef GAME_HAS_FRONTEND
    if (!frontend::displayAvailable()) return false;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const std::string_view d = driver ? driver : "";
    return d != "offscreen" && d != "dummy";
#else
    return false;
#endif
}
}  // namespace

bool isBotOrHeadless(const Options& o) { return o.headless || o.autoplay || !windowExpected(); }

RunDataFolder::RunDataFolder(const Options& o) {
    if (o.dataDir || !isBotOrHeadless(o)) {
        path_ = resolveDataFolder(o.dataDir);
        return;
    }
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "cubehop-run-XXXXXX").string();
    if (ec) pattern = "/tmp/cubehop-run-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        // Nothing is lost: the run keeps its settings in memory.
        logWarning("No scratch data folder could be made in " + pattern + "; this run keeps its data in memory");
        return;
    }
    path_ = pattern;
    scratch_ = true;
    log("This run keeps its data in " + path_.string() + " until it ends (--data-dir DIR keeps it)");
}

RunDataFolder::~RunDataFolder() {
    if (!scratch_) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

bool windowSizeFromOptions(const Options& o, WindowSpec& spec) {
    if (parseWindowSize(o.size, spec.width, spec.height)) return true;
    std::cerr << "game: --size needs WxH with each side from 64 to 8192, for example 1280x720\n";
    return false;
}

namespace {
EngineConfig withDataFolder(EngineConfig config, const RunDataFolder& data) {
    config.dataFolder = data.path();
    return config;
}
}  // namespace

CommandRun::CommandRun(const Options& o, EngineConfig config)
    : data(o), engine(withDataFolder(config, data)), seed_(config.seed) {
    takeStoredValues(o);
    if (o.frames) frameLimit = *o.frames;
    if (o.seconds) frameLimit = long(std::ceil(*o.seconds / kFrameSeconds));
    period_ = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / double(o.fps > 0 ? o.fps : 60)));
}

CommandRun::~CommandRun() { engine.input().setRecorder(nullptr); }

void CommandRun::openFrontend(const Options& o, const WindowSpec& spec) {
    openWindow(o, spec);
    startRunInput(o);
}

// A recording starts from the settings store as the run found it; a replay puts those values
// back first, into a scratch folder only: a folder named with --data-dir keeps what it holds.
void CommandRun::takeStoredValues(const Options& o) {
    if (o.recordInput)
        for (const SettingsStore::Entry& e : engine.prefs().entries()) {
            InputRecording::StoredValue v;
            v.key = e.key;
            if (e.type == SettingsStore::Type::Int)
                v.number = e.intValue;
            else
                v.text = e.stringValue;
            stored_.push_back(std::move(v));
        }
    if (!o.replayed || o.replayed->stored.empty()) return;
    if (o.dataDir) {
        logWarning("--replay: the settings of " + o.dataDir->string() + " are used as they are, not the " +
                   std::to_string(o.replayed->stored.size()) + " values the recording began with");
        return;
    }
    engine.prefs().deleteAll();
    for (const InputRecording::StoredValue& v : o.replayed->stored) {
        if (v.number)
            engine.prefs().setInt(v.key, *v.number);
        else
            engine.prefs().setString(v.key, v.text);
    }
}

void CommandRun::startRunInput(const Options& o) {
    if (o.replayed) {
        const InputRecording& r = *o.replayed;
        if (r.screen) {
            engine.screen().width = r.screen->first;
            engine.screen().height = r.screen->second;
        }
        if (r.clockTicks)
            if (auto* manual = dynamic_cast<ManualLocalClock*>(&engine.clock())) manual->setLocalTicks(*r.clockTicks);
        player = std::make_unique<InputPlayer>(r);
        log("Replaying " + std::to_string(player->frameCount()) + " frames of " + o.replay->string());
    }
    if (o.recordInput) {
        InputRecording header;
        header.command = recordedCommand(o);
        header.seed = seed_;
        header.clockTicks = engine.clock().nowTicks();
        header.screen = std::make_pair(engine.screen().width, engine.screen().height);
        header.stored = std::move(stored_);
        recorder = std::make_unique<InputRecorder>(*o.recordInput, header);
        if (recorder->ok()) {
            recordHeldButtons(engine, *recorder);
            engine.input().setRecorder(recorder.get());
        }
    }
    if (o.trace) trace = std::make_unique<FrameTrace>(*o.trace, o.traceObjects);
}

void CommandRun::openWindow(const Options& o, const WindowSpec& spec) {
#ifdef GAME_HAS_FRONTEND
    if (o.headless && !o.recordDir && !spec.drawHeadless) return;
    frontend::FrontendConfig fc;
    fc.width = spec.width;
    fc.height = spec.height;
    fc.offscreen = o.headless;
    fc.audio = !o.headless;
    fc.title = spec.title;
    front = frontend::Frontend::create(fc, engine);
    if (!front) return;
    // Without a display and with nothing to record, drawing offscreen would serve nobody.
    if (front->offscreen() && !o.recordDir && !spec.drawHeadless) {
        front.reset();
        return;
    }
    if (o.recordDir) front->setRecording(*o.recordDir, o.recordEvery);
    windowed_ = !front->offscreen();
    if (windowed_)
        log("Window " + std::to_string(front->width()) + "x" + std::to_string(front->height()) + " at " +
            std::to_string(o.fps) + " frames per second");
#else
    (void)o;
    (void)spec;
#endif
}

bool CommandRun::beginFrame(float& dt) {
    dt = kFrameSeconds;
    if (engine.quitRequested()) return false;
    if (frameLimit >= 0 && frame >= frameLimit) return false;
#ifdef GAME_HAS_FRONTEND
    if (front && !front->pumpEvents()) return false;
    if (windowed_) {
        // A window runs at --fps frames per second whatever the display's refresh, so rules
        // that act per frame mean the same on every display. A browser paces the frames itself.
        const float real = clock_.paced(period_);
        if (!fixedStep) dt = real;
    }
#endif
    if (player) {
        if (player->done()) return false;
        dt = player->feedNextFrame(engine.input(), [this](const InputEvent& e) { applyUiInput(engine, e); });
    }
    return true;
}

void CommandRun::drawFrame() {
#ifdef GAME_HAS_FRONTEND
    if (front) front->render();
#endif
    if (trace) trace->afterFrame(engine);
}

void CommandRun::endFrame() {
    drawFrame();
    ++frame;
}

}  // namespace app
