#pragma once
// PixelCamera: on an orthographic camera. Renders the scene at `referenceHeight` art pixels
// high, scales the image up by a whole number to fill as much of the screen as it can and
// centres it (the rest of the screen shows the camera's clear colour as bands), copying
// with point sampling so pixels stay square. Sizes are recomputed every frame from the
// screen. The scale is at least 1: a screen lower than the reference shows the image at
// scale 1, centred and cut at the top and bottom. `referenceHeight` and `pixelsPerUnit`
// below 1 are taken as 1, with a warning.
#include <cstdint>

#include "platform/core/engine.hpp"
#include "platform/core/ref.hpp"

namespace platform {
class Camera;
class RenderImage;
class RenderImageOps;
}  // namespace platform

namespace hazards {

class PixelCamera : public platform::Behaviour<PixelCamera> {
public:
    int32_t referenceHeight = 180;
    int32_t pixelsPerUnit = 32;
    int32_t renderWidth = 0;
    int32_t renderHeight = 0;
    int32_t actualWidth = 0;
    int32_t actualHeight = 0;
    platform::Ref<platform::Camera> cam;

    void awake() override;
    void update() override;

    // Sizes and viewport for a screen of this many pixels.
    void resize(int screenWidth, int screenHeight);
    // The post-render work: downscale into a temporary target, upscale into the output.
    void renderImage(platform::RenderImageOps& ops, platform::RenderImage& source, platform::RenderImage& destination);

    // The settings as used: at least 1 each.
    int32_t usedReferenceHeight() const;
    int32_t usedPixelsPerUnit() const;

private:
    void warnOnce(int32_t value, int32_t& warned, const char* name);
    int32_t warnedHeight_ = 1, warnedPixels_ = 1;
};

}  // namespace hazards
