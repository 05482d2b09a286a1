#pragma once
// An offscreen GL 3.3 context for render tests, with a colour and depth framebuffer of a
// fixed size bound as the draw target, and a read-back of its pixels. Tests skip (with a
// message) where no offscreen context can be made, except in CI, where they fail.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <memory>
#include <vector>

#include "platform/core/math.hpp"
#include "frontend/frame_buffer.hpp"
#include "frontend/gl.hpp"
#include "frontend/gl_context.hpp"

namespace frontend::testing {

class GlTestContext {
public:
    // Makes the context (or returns false); the framebuffer is width x height.
    bool open(int width = 320, int height = 180) {
        width_ = width;
        height_ = height;
        GlContextConfig config;
        config.width = width;
        config.height = height;
        config.offscreen = true;
        context_ = GlContext::create(config);
        if (!context_) return false;
        if (!buffer_.resize(width, height)) return false;
        glBindFramebuffer(GL_FRAMEBUFFER, buffer_.id());
        glViewport(0, 0, width, height);
        return true;
    }
    ~GlTestContext() {
        if (context_) context_->makeCurrent();
        buffer_.release();
    }
    GLuint framebuffer() const { return buffer_.id(); }
    int width() const { return width_; }
    int height() const { return height_; }
    // RGBA rows bottom to top, as GL reads them.
    std::vector<uint8_t> read() const {
        std::vector<uint8_t> pixels(size_t(width_) * size_t(height_) * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, buffer_.id());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    // The colour at pixel (x, y), origin bottom-left.
    platform::Color pixel(const std::vector<uint8_t>& pixels, int x, int y) const {
        const size_t i = (size_t(y) * size_t(width_) + size_t(x)) * 4;
        return {pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f, pixels[i + 3] / 255.0f};
    }

private:
    std::unique_ptr<GlContext> context_;
    FrameBuffer buffer_;
    int width_ = 0, height_ = 0;
};

// Colours equal within a tolerance per channel (alpha ignored).
inline bool near(platform::Color a, platform::Color b, float tolerance = 0.06f) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

}  // namespace frontend::testing

namespace frontend::testing {
// Whether this run must draw: in CI (CI set and not "0" or "false") a machine without a GL
// context is a fault of its set-up, and a render test that skipped would hide it.
inline bool drawingRequired() {
    const char* ci = std::getenv("CI");
    if (ci == nullptr) return false;
    const std::string_view v(ci);
    return !v.empty() && v != "0" && v != "false";
}
}  // namespace frontend::testing

// Ends a render test that has no GL context: skipped, or failed where drawing is required.
#define GL_UNAVAILABLE()                                                                       \
    do {                                                                                       \
        if (frontend::testing::drawingRequired())                                              \
            GTEST_FAIL() << "no offscreen OpenGL 3.3 context here, and CI requires one";       \
        GTEST_SKIP() << "no offscreen OpenGL 3.3 context here";                                \
    } while (0)

// Opens the context or ends the test as GL_UNAVAILABLE says.
#define OPEN_GL_OR_SKIP(ctx, ...)            \
    do {                                     \
        if (!(ctx).open(__VA_ARGS__)) GL_UNAVAILABLE(); \
    } while (0)
