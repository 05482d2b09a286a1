#pragma once
// The desktop front-end: a window (or an offscreen surface) that shows the engine's scene
// and UI, feeds mouse, touch and keys into the engine's input and UI, plays the engine's
// sounds, writes the screen captures the game asks for, and shows the services a desktop
// lacks (rewarded videos, notifications, shares) in the window.
//
// Per frame: pumpEvents() before engine.step(), render() after it.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "frontend/png_file.hpp"

namespace platform {
class Engine;
}

namespace platform {
class BackgroundWriter;
}

namespace frontend {

struct FrontendConfig {
    int width = 1280, height = 720;  // 0: upright, fitted to the display (window_size.hpp)
    // Offscreen: SDL's offscreen driver on EGL, no display needed. Offscreen frames are only
    // drawn when something will look at them (a capture, a recording, a read-back) unless
    // drawEveryFrame is set.
    bool offscreen = false;
    bool drawEveryFrame = false;
    std::string title = "Cube Hop";
    bool audio = true;  // open the sound device (silent, without errors, when there is none)
    // Windowed: rewarded videos, notifications and shares are shown in the window.
    bool windowServices = true;
};

class Frontend {
public:
    // nullptr (with a log line) when no window or GL context can be had; the game then runs
    // without pixels.
    static std::unique_ptr<Frontend> create(const FrontendConfig& config, platform::Engine& engine);
    ~Frontend();
    Frontend(const Frontend&) = delete;
    Frontend& operator=(const Frontend&) = delete;

    // Reads the window's events into the engine's input and UI. False once the window was
    // closed (the caller ends its loop).
    bool pumpEvents();
    // Draws the frame (when needed), writes pending recordings, hands pending captures to the
    // capture writer and presents the frame. A capture holds this frame's pixels; encoding and
    // writing the file happen on the writer's thread, so the frame does not wait for them.
    void render();

    // The current frame, rows top to bottom (drawn now unless it already was).
    RgbaImage readPixels();
    // Writes every n-th frame (n >= 1) as "frame-000001.png" ... into the folder.
    void setRecording(const std::filesystem::path& folder, int everyNthFrame);
    // The file of the last capture asked for, if any; waits until its write has finished.
    const std::optional<std::filesystem::path>& lastCapture() const;

    int width() const;
    int height() const;
    bool offscreen() const;
    bool hasAudio() const;
    // Frames drawn so far (frames skipped offscreen do not count).
    uint64_t framesDrawn() const { return framesDrawn_; }

private:
    struct Impl;
    Frontend() = default;
    std::unique_ptr<Impl> impl_;
    // Declared after impl_, so it finishes its writes before the rest goes.
    std::unique_ptr<platform::BackgroundWriter> captureWriter_;
    std::optional<std::filesystem::path> lastCapture_;
    uint64_t framesDrawn_ = 0;
};

}  // namespace frontend
