#pragma once
// An offscreen RGBA8 colour + 24-bit depth framebuffer of a given size, for drawing a frame
// that is then read back or copied to the window. Needs a current GL context.
#include "frontend/gl.hpp"

namespace frontend {

class FrameBuffer {
public:
    FrameBuffer() = default;
    ~FrameBuffer() { release(); }
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;

    // (Re)builds the buffer at this size when it differs; false (error line) when GL refuses.
    bool resize(int width, int height);
    void release();
    GLuint id() const { return fbo_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace frontend
