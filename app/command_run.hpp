#pragma once
// What every game command sets up the same way around its engine: the data folder of the
// run, the front-end (a window, or offscreen drawing) with its size, frame rate and
// recording, the frame limit of --frames / --seconds, and the frame's start and end. A
// command's run derives from CommandRun and adds its own state and events.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/frame_loop.hpp"
#include "app/frame_trace.hpp"
#include "app/options.hpp"
#include "platform/core/engine.hpp"

#include "platform/core/input_recording.hpp"

#ifdef GAME_HAS_FRONTEND
namespace frontend {
class Frontend;
}
#endif

namespace app {

// The data folder of a run: the one --data-dir names, else the player's folder; a bot or
// headless run without --data-dir gets a fresh scratch folder in the temporary folder
// instead, removed with this object, so the player's progress stays as it was.
class RunDataFolder {
public:
    explicit RunDataFolder(const Options& o);
    ~RunDataFolder();
    RunDataFolder(const RunDataFolder&) = delete;
    RunDataFolder& operator=(const RunDataFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    bool scratch() const { return scratch_; }

private:
    std::filesystem::path path_;
    bool scratch_ = false;
};

// Whether a run is played by a bot or without a window (--headless, or no display to open
// one on), and so keeps its own data.
bool isBotOrHeadless(const Options& o);

// How a command wants its front-end.
struct WindowSpec {
    std::string title = "Cube Hop";
    // The window without --size; 0 x 0: upright, fitted to the display (a headless run is
    // 540 x 960, see setScreenSize).
    int width = 0, height = 0;
    // Keep offscreen drawing for a headless run that records nothing, because the game reads
    // its own frames (a capture, a camera's image).
    bool drawHeadless = false;
};

// --size into the window's width and height (unchanged without it); false, with the usage
// line printed, when malformed.
bool windowSizeFromOptions(const Options& o, WindowSpec& spec);

class CommandRun {
public:
    // Sets config.dataFolder to the run's data folder.
    CommandRun(const Options& o, platform::EngineConfig config);
    virtual ~CommandRun();
    CommandRun(const CommandRun&) = delete;
    CommandRun& operator=(const CommandRun&) = delete;

    RunDataFolder data;  // first: removed only after the engine has closed its files
    platform::Engine engine;

    // A window unless --headless (offscreen where there is no display); offscreen drawing
    // for --record or spec.drawHeadless; otherwise none. The window is paced at --fps. Then
    // starts what --record-input, --replay and --trace ask for (call it after the first scene
    // is loaded, before the first frame).
    void openFrontend(const Options& o, const WindowSpec& spec);
    bool windowed() const { return windowed_; }

    // Starts a frame: false when the run is over (quit asked for, frame limit reached, the
    // window closed, the replay played). Sets dt to the frame's step: the fixed step, in a
    // window where `fixedStep` is off the real time since the last frame, in a replay the
    // recorded one (after feeding the frame's recorded input).
    bool beginFrame(float& dt);
    // Ends a frame: draws it and counts it.
    void endFrame();
    // Draws the frame without counting it (a frame that waits for something).
    void drawFrame();

    bool fixedStep = true;  // off for a player's window: frames take the time that passed
    long frameLimit = -1;   // --frames, or --seconds as frames of the fixed step; -1: none
    long frame = 0;         // frames run so far
#ifdef GAME_HAS_FRONTEND
    std::unique_ptr<frontend::Frontend> front;
#endif

    std::unique_ptr<platform::InputRecorder> recorder;  // --record-input
    std::unique_ptr<platform::InputPlayer> player;      // --replay
    std::unique_ptr<FrameTrace> trace;                  // --trace

private:
    void openWindow(const Options& o, const WindowSpec& spec);
    void startRunInput(const Options& o);
    void takeStoredValues(const Options& o);
    std::vector<platform::InputRecording::StoredValue> stored_;
    bool windowed_ = false;
    uint64_t seed_ = 0;
    FrameClock clock_;
    std::chrono::steady_clock::duration period_{kFramePeriod};
};

}  // namespace app
