#pragma once
// Frames a camera's image hook works on (see Camera::onRenderImage): the image the camera
// just drew, the part of the output it must fill, and temporary targets, with whole-frame
// copies between them. The front-end implements these on the GPU; tests use the recording
// fake in platform/fakes/.
#include "platform/rendering/render_texture.hpp"

namespace platform {

class RenderImage {
public:
    virtual ~RenderImage() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // How the image is sampled when it is copied onto an image of another size.
    virtual RenderTexture::FilterMode filterMode() const = 0;
    virtual void setFilterMode(RenderTexture::FilterMode mode) = 0;
};

class RenderImageOps {
public:
    virtual ~RenderImageOps() = default;
    // A temporary target of this size (each side clamped to 1..kMaxTextureSide, with an error
    // line for a bad size), bilinear until told otherwise. depthBits is accepted for
    // compatibility; copies need no depth. Valid until released or the hook returns.
    virtual RenderImage& getTemporary(int width, int height, int depthBits) = 0;
    virtual void releaseTemporary(RenderImage& image) = 0;
    // Copies the whole of source over the whole of destination, scaled with the source's
    // filter mode when the sizes differ. Copying an image onto itself does nothing (warning).
    virtual void blit(RenderImage& source, RenderImage& destination) = 0;
};

}  // namespace platform
