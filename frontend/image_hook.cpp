/*
 * Supplies cameras' image hooks with framebuffers to draw into and copies between them. A camera's
 * picture goes into the image from cameraImage(); run() then hands it to the hook, which borrows
 * further images through getTemporary() and copies with blit(). Both pools look images up by exact
 * size and mark them as used, and endFrame() drops the unmarked ones. The GL bindings are changed
 * along the way and not restored.
 */
#include "frontend/image_hook.hpp"

#include <algorithm>
#include <string>

#include "platform/rendering/camera.hpp"
#include "platform/core/log.hpp"
#include "platform/rendering/texture.hpp"

namespace frontend {

GpuImage::~GpuImage() {
    // A view only borrows its framebuffer's name, so deleting it here would destroy an object that
    // belongs to someone else.
    if (!owned_) return;
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteTextures(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
}

std::unique_ptr<GpuImage> GpuImage::create(int width, int height, bool withDepth) {
    std::unique_ptr<GpuImage> image(new GpuImage());
    image->owned_ = true;
    image->width_ = width;
    image->height_ = height;
    glGenTextures(1, &image->colour_);
    glBindTexture(GL_TEXTURE_2D, image->colour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Only level 0 is ever allocated; this limit and a filter without mipmaps make the texture
    // complete. Copies take their filter from filterMode(), not from these parameters.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &image->fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, image->fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, image->colour_, 0);
    if (withDepth) {
        glGenRenderbuffers(1, &image->depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, image->depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, image->depth_);
    }
    // Returning early destroys `image`, and its destructor deletes the names generated so far. On
    // success the new framebuffer stays bound.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        platform::logError("Frontend: no frame buffer for a " + std::to_string(width) + " x " + std::to_string(height) +
                           " image");
        return nullptr;
    }
    // Start transparent black, like a fresh target.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    return image;
}

void GpuImage::place(GLuint fbo, int x, int y, int width, int height) {
    // An owned image's size has to keep matching its texture, and the pools search by it, so only
    // views can move.
    if (owned_) return;
    fbo_ = fbo;
    x_ = x;
    y_ = y;
    width_ = width;
    height_ = height;
}

platform::RenderImage& GpuImageOps::getTemporary(int width, int height, int depthBits) {
    (void)depthBits;  // copies need no depth
    // Limits a side to 1..kMaxTextureSide. A hook that keeps halving a width of 1 asks for 0 and
    // still gets an image 1 pixel wide.
    const auto side = [](int v, const char* what) {
        if (v < 1 || v > platform::kMaxTextureSide) {
            platform::logError(std::string("Frontend: a temporary image ") + what + " of " + std::to_string(v) +
                               " is out of range; clamped");
            return std::clamp(v, 1, platform::kMaxTextureSide);
        }
        return v;
    };
    width = side(width, "width");
    height = side(height, "height");
    // A reused image still holds its earlier pixels, as only a new one is cleared. Its filter is
    // reset because the previous borrower may have changed it.
    for (Pooled& p : temporaries_)
        if (!p.inUse && p.image->width() == width && p.image->height() == height) {
            p.inUse = p.usedThisFrame = true;
            p.image->setFilterMode(platform::RenderTexture::FilterMode::Bilinear);
            return *p.image;
        }
    auto image = GpuImage::create(width, height, false);
    if (!image) {
        // Keep the hook working on something: a 1 x 1 view of no framebuffer draws nothing.
        image = std::unique_ptr<GpuImage>(new GpuImage(0, 0, 0, width, height));
    }
    // The vector may move its entries as it grows, but each image sits behind its own pointer, so
    // references handed out earlier stay valid.
    temporaries_.push_back({std::move(image), true, true});
    return *temporaries_.back().image;
}

void GpuImageOps::releaseTemporary(platform::RenderImage& image) {
    for (Pooled& p : temporaries_)
        if (p.image.get() == &image) {
            // The image goes back to the pool without being freed, so a later request of the same
            // size in this frame can pick it up.
            p.inUse = false;
            return;
        }
    platform::logWarning("Frontend: released an image that is not a temporary one; ignored");
}

void GpuImageOps::blit(platform::RenderImage& source, platform::RenderImage& destination) {
    auto* from = dynamic_cast<GpuImage*>(&source);
    auto* to = dynamic_cast<GpuImage*>(&destination);
    if (!from || !to) {
        platform::logWarning("Frontend: a copy between images of another kind; ignored");
        return;
    }
    if (from == to) {
        if (!warnedSelfCopy_) platform::logWarning("Frontend: an image copied onto itself; ignored");
        warnedSelfCopy_ = true;
        return;
    }
    if (!from->framebuffer() && !to->framebuffer()) return;
    // The source's filter decides, and it only shows when the two rectangles differ in size.
    const GLenum filter =
        from->filterMode() == platform::RenderTexture::FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    glDisable(GL_SCISSOR_TEST);  // the scissor would cut the copy
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from->framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to->framebuffer());
    // GL takes opposite corners, not sizes: a 200 x 100 image at (100, 50) is passed as 100, 50,
    // 300, 150. Unequal rectangles are stretched to fit.
    glBlitFramebuffer(from->x(), from->y(), from->x() + from->width(), from->y() + from->height(), to->x(), to->y(),
                      to->x() + to->width(), to->y() + to->height(), GL_COLOR_BUFFER_BIT, filter);
}

GpuImage* GpuImageOps::cameraImage(int width, int height) {
    // The entry is not marked as in use, so two cameras of one size get the same image within a
    // frame. The first one's picture must be consumed before the second draws.
    for (Pooled& p : cameraImages_)
        if (p.image->width() == width && p.image->height() == height) {
            p.usedThisFrame = true;
            p.image->setFilterMode(platform::RenderTexture::FilterMode::Bilinear);
            return p.image.get();
        }
    auto image = GpuImage::create(width, height, true);
    if (!image) return nullptr;
    cameraImages_.push_back({std::move(image), false, true});
    return cameraImages_.back().image.get();
}

void GpuImageOps::run(platform::Camera& camera, GpuImage& source, GpuImage& destination) {
    if (camera.onRenderImage) {
        // A copy of the hook: it may replace itself while it runs.
        const platform::Camera::ImageHook hook = camera.onRenderImage;
        hook(*this, source, destination);
    }
    bool kept = false;
    // Whatever the hook did not release becomes free here, so a reference it keeps may point to an
    // image that a later hook is given. The warning appears once, but the images are taken back
    // after every run.
    for (Pooled& p : temporaries_)
        if (p.inUse) {
            p.inUse = false;
            kept = true;
        }
    if (kept && !warnedKept_)
        platform::logWarning("Frontend: a camera's image hook kept a temporary image; it is taken back");
    warnedKept_ = warnedKept_ || kept;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// An image used in frame 1 has its mark cleared at the end of that frame; if frame 2 does not ask
// for it, the end of frame 2 destroys it. Destroying deletes GL objects, so the context must be
// current.
void GpuImageOps::endFrame() {
    for (auto* pool : {&temporaries_, &cameraImages_}) {
        std::erase_if(*pool, [](const Pooled& p) { return !p.usedThisFrame; });
        for (Pooled& p : *pool) p.usedThisFrame = false;
    }
}

}  // namespace frontend
