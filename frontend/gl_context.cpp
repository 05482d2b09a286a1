#include "frontend/gl_context.hpp"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GAME_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define GAME_LEAK_CHECKED 1
#endif
#if defined(GAME_LEAK_CHECKED) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "platform/core/log.hpp"
#include "frontend/gl.hpp"
#include "frontend/window_size.hpp"

namespace frontend {
namespace {

// Brings SDL's video subsystem up on the wanted driver ("offscreen" or the desktop's).
bool startVideo(bool offscreen) {
    const char* current = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    const bool currentIsOffscreen = current && std::string(current) == "offscreen";
    if (current && currentIsOffscreen == offscreen) return true;
    if (current) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (offscreen) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    } else {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        platform::logWarning(std::string("Frontend: no ") + (offscreen ? "offscreen" : "desktop") +
                             " video driver: " + SDL_GetError());
        return false;
    }
    // Keep the GL driver loaded while the video driver is up: otherwise it is unloaded with
    // the last window and loaded again (slowly) for the next, and the driver's own global
    // allocations are dropped on the floor each time.
#ifndef __EMSCRIPTEN__
    if (SDL_GL_LoadLibrary(nullptr) != 0)
        platform::logWarning(std::string("Frontend: cannot load the OpenGL library: ") + SDL_GetError());
#endif
    return true;
}

// Under the leak checker, the libraries of the GL driver that carry thread-local storage stay
// mapped for the rest of the process. The driver unloads them at exit, the main thread's
// thread-storage table keeps a stale entry for them, and the checker's final scan reads that
// entry and crashes. Only the checker reads it, so other builds let the driver unload.
void keepThreadStorageLibrariesMapped() {
#if defined(GAME_LEAK_CHECKED) && !defined(__EMSCRIPTEN__)
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_tls_modid != 0 && info->dlpi_name && *info->dlpi_name)
                static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
            return 0;
        },
        &names);
    // Each handle is kept on purpose: holding it is what keeps the library mapped.
    for (const std::string& name : names) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

}  // namespace

bool displayAvailable() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#endif
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

std::unique_ptr<GlContext> GlContext::create(const GlContextConfig& config) {
    if (!startVideo(config.offscreen)) return nullptr;
    SDL_GL_ResetAttributes();
#ifdef __EMSCRIPTEN__
    // WebGL 2 is OpenGL ES 3.0; a browser refuses a desktop core-profile request.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (!config.offscreen) flags |= SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!config.offscreen && config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    int w = config.width, h = config.height;
    if (w <= 0 || h <= 0) {
        WindowSize size = kOffscreenWindowSize;
        SDL_DisplayMode mode;
        if (!config.offscreen && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.h > 0)
            size = portraitWindowSize(mode.h);
        w = size.width;
        h = size.height;
    }
    SDL_Window* window =
        SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window) {
        platform::logWarning(std::string("Frontend: cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        platform::logWarning(std::string("Frontend: no OpenGL 3.3 core context: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        return nullptr;
    }
    std::unique_ptr<GlContext> result(new GlContext());
    result->window_ = window;
    result->context_ = context;
    result->offscreen_ = config.offscreen;
    result->makeCurrent();
    if (!config.offscreen) SDL_GL_SetSwapInterval(1);
    keepThreadStorageLibrariesMapped();
    return result;
}

GlContext::~GlContext() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
}

int GlContext::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w > 0 ? w : 1;
}

int GlContext::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h > 0 ? h : 1;
}

void GlContext::makeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }

void GlContext::present() {
    if (!offscreen_) SDL_GL_SwapWindow(window_);
}

void GlContext::resize(int width, int height) {
    if (width > 0 && height > 0) SDL_SetWindowSize(window_, width, height);
}

}  // namespace frontend
