/*
 * Owns a framebuffer object with one colour and one depth-stencil renderbuffer, which resize()
 * replaces together and release() deletes, so a change of size discards the old picture.
 */
#include "frontend/frame_buffer.hpp"

#include <string>

#include "platform/core/log.hpp"

namespace frontend {

void FrameBuffer::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    // Zeroed names make a second release(), such as the destructor's, do nothing.
    fbo_ = colour_ = depth_ = 0;
    width_ = height_ = 0;
}

bool FrameBuffer::resize(int width, int height) {
    // An unchanged size returns without touching GL bindings, whereas a rebuild leaves the new
    // framebuffer bound, so callers should bind the target they want afterwards.
    if (fbo_ && width == width_ && height == height_) return true;
    release();
    if (width <= 0 || height <= 0) return false;
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    // Depth and stencil share one packed buffer, hence the combined attachment point below.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    width_ = width;
    height_ = height;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        platform::logError("Frontend: the frame buffer of " + std::to_string(width) + " x " + std::to_string(height) +
                           " is incomplete");
        return false;
    }
    return true;
}

}  // namespace frontend
