/*
 * Each update turns the screen size into a low render size, a whole-number scale and a centred
 * viewport. The image hook installed in awake then copies the camera's picture through a target of
 * that low size. The two halves meet in renderWidth and renderHeight, which resize writes and
 * renderImage reads.
 */
#include "hazards/pixel_camera.hpp"

#include <algorithm>
#include <string>

#include "platform/core/log.hpp"
#include "platform/rendering/camera.hpp"
#include "platform/rendering/render_image.hpp"
#include "platform/ui/screen.hpp"

namespace hazards {

using namespace platform;

int32_t PixelCamera::usedReferenceHeight() const { return std::max<int32_t>(1, referenceHeight); }
int32_t PixelCamera::usedPixelsPerUnit() const { return std::max<int32_t>(1, pixelsPerUnit); }

// Remembers the last bad value: a setting left at 0 warns once, and changing it to -5 warns again.
void PixelCamera::warnOnce(int32_t value, int32_t& warned, const char* name) {
    if (value >= 1 || value == warned) return;
    warned = value;
    logWarning(std::string("PixelCamera: ") + name + " " + std::to_string(value) + " is below 1; using 1");
}

void PixelCamera::awake() {
    cam = gameObject().getComponent<Camera>();
    if (Camera* c = cam.get()) {
        // The hook holds a Ref, not `this`, so if the component goes before the camera the image
        // is still copied, unscaled.
        Ref<PixelCamera> self(*this);
        c->onRenderImage = [self](RenderImageOps& ops, RenderImage& source, RenderImage& destination) {
            if (PixelCamera* p = self.get())
                p->renderImage(ops, source, destination);
            else
                ops.blit(source, destination);
        };
    }
}

void PixelCamera::update() { resize(engine().screen().width, engine().screen().height); }

void PixelCamera::resize(int screenWidth, int screenHeight) {
    warnOnce(referenceHeight, warnedHeight_, "referenceHeight");
    warnOnce(pixelsPerUnit, warnedPixels_, "pixelsPerUnit");
    screenWidth = std::max(1, screenWidth);
    screenHeight = std::max(1, screenHeight);
    const int32_t reference = usedReferenceHeight();
    renderHeight = reference;
    // Integer division rounds down: 1366x768 at reference 180 gives scale 4, a 341x180 render and
    // a 1364x720 picture.
    const int32_t scale = std::max(1, screenHeight / renderHeight);
    actualHeight = renderHeight * scale;
    renderWidth = std::max(1, screenWidth / scale);
    actualWidth = scale * renderWidth;
    Camera* c = cam.get();
    if (!c) return;
    // Half the reference height in world units: 180 at 32 pixels per unit gives 2.8125.
    c->orthographicSize = float(reference / 2) / float(usedPixelsPerUnit());
    const float w = float(actualWidth) / float(screenWidth);
    const float h = float(actualHeight) / float(screenHeight);
    c->rect.width = w;
    c->rect.height = h;
    c->rect.x = (1 - w) * 0.5f;
    // On a screen lower than the reference, h exceeds 1 and y turns negative: 90 lines at
    // reference 180 give h 2 and y -0.5.
    c->rect.y = (1 - h) * 0.5f;
}

void PixelCamera::renderImage(RenderImageOps& ops, RenderImage& source, RenderImage& destination) {
    RenderImage& low = ops.getTemporary(std::max(1, renderWidth), std::max(1, renderHeight), -1);
    low.setFilterMode(RenderTexture::FilterMode::Point);
    source.setFilterMode(RenderTexture::FilterMode::Point);
    ops.blit(source, low);
    ops.blit(low, destination);
    ops.releaseTemporary(low);
}

}  // namespace hazards
