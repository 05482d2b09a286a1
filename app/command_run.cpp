/*
 * Prepares the surroundings of a command's run and brackets its frames. The data folder is chosen
 * first, since the engine is built with its path; openFrontend then adds a window or offscreen
 * drawing where one is wanted. After that the command alternates beginFrame, which decides whether
 * to go on and by how much time, with its own step and endFrame, which draws and counts.
 */
#include "app/command_run.hpp"

#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <string_view>
#include <iostream>
#include <system_error>

#include "platform/core/log.hpp"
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
    // SDL reads the same variable to choose its video driver; the two names below are drivers that
    // show no window.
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
    // A named folder wins even for a bot, so its data can be kept.
    if (o.dataDir || !isBotOrHeadless(o)) {
        path_ = resolveDataFolder(o.dataDir);
        return;
    }
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "cubehop-run-XXXXXX").string();
    if (ec) pattern = "/tmp/cubehop-run-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so afterwards `pattern` holds the real path of a new
    // folder that no other run shares.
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
    // Set only once mkdtemp has succeeded, so a player's folder or a named one is never deleted.
    // Errors are dropped, as a destructor must not throw.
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

// `data` is declared before `engine` and so is built first; withDataFolder relies on that to read
// its path.
CommandRun::CommandRun(const Options& o, EngineConfig config) : data(o), engine(withDataFolder(config, data)) {
    if (o.frames) frameLimit = *o.frames;
    // --seconds overrides --frames when both are given, and rounds up: 0.51 s is 30.6 frames, so
    // 31.
    if (o.seconds) frameLimit = long(std::ceil(*o.seconds / kFrameSeconds));
    period_ = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / double(o.fps > 0 ? o.fps : 60)));
}

CommandRun::~CommandRun() = default;

void CommandRun::openFrontend(const Options& o, const WindowSpec& spec) {
#ifdef GAME_HAS_FRONTEND
    // Nothing would see or save the picture, so no front-end is created.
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
    // `frame` counts finished frames: a limit of 3 runs frames 0, 1 and 2, and a limit of 0 runs
    // none.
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
    return true;
}

void CommandRun::drawFrame() {
#ifdef GAME_HAS_FRONTEND
    if (front) front->render();
#endif
}

void CommandRun::endFrame() {
    drawFrame();
    ++frame;
}

}  // namespace app
