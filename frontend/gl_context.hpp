#pragma once
// A window with an OpenGL 3.3 core context, made with SDL. Offscreen contexts use SDL's
// offscreen video driver on EGL, so they need no display; windowed ones use the desktop's
// driver. One process drives one video driver at a time: making a context of the other kind
// restarts SDL's video subsystem (close the earlier contexts first).
#include <memory>
#include <string>

struct SDL_Window;

namespace frontend {

struct GlContextConfig {
    int width = 1280, height = 720;  // 0: upright, fitted to the display (window_size.hpp)
    bool offscreen = true;
    bool resizable = true;  // windowed only
    std::string title = "Cube Hop";
};

class GlContext {
public:
    // A context made current, or nullptr (with a log line saying why) when no video driver,
    // window or GL 3.3 core context can be had.
    static std::unique_ptr<GlContext> create(const GlContextConfig& config);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    SDL_Window* window() const { return window_; }
    bool offscreen() const { return offscreen_; }
    // Size of the drawable in pixels (follows window resizes).
    int width() const;
    int height() const;
    // Makes this context current on the calling thread.
    void makeCurrent();
    // Shows what was drawn (windowed); a no-op offscreen.
    void present();
    // Sets the drawable size (offscreen: the window is resized too).
    void resize(int width, int height);

private:
    GlContext() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = true;
};

// Whether a desktop display is there to open a window on ($DISPLAY or $WAYLAND_DISPLAY).
bool displayAvailable();

}  // namespace frontend
