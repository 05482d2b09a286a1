/*
 * Fits the pixel camera to the screen, then places the rig from the resulting view size. The order
 * in update matters: the placement reads sizes that resize has just worked out from the new
 * reference height.
 */
#include "hazards/demo/course_framing.hpp"

#include <algorithm>

#include "hazards/pixel_camera.hpp"
#include "platform/ui/screen.hpp"

namespace hazards {

using namespace platform;

int32_t CourseFraming::referenceHeightFor(int screenWidth, int screenHeight, int32_t minArtWidth, int32_t minArtHeight) {
    screenWidth = std::max(1, screenWidth);
    screenHeight = std::max(1, screenHeight);
    // With the default minimums, 1920x1080 gives min(8, 6) = 6 and a height of 180, while
    // 1080x1920 gives min(4, 10) = 4 and 480.
    const int32_t scale =
        std::max(1, std::min(screenWidth / std::max(1, minArtWidth), screenHeight / std::max(1, minArtHeight)));
    return std::max(1, screenHeight / scale);
}

void CourseFraming::update() {
    PixelCamera* cam = pixel.get();
    const GameObject* p = player.get();
    if (!cam || !p) return;
    const int w = engine().screen().width, h = engine().screen().height;
    cam->referenceHeight = referenceHeightFor(w, h, minArtWidth, minArtHeight);
    cam->resize(w, h);  // this frame's sizes, whichever of the two updates runs first
    const float unitsPerPixel = 1.0f / float(cam->usedPixelsPerUnit());
    const float viewWidth = float(cam->renderWidth) * unitsPerPixel;
    const float viewHeight = float(cam->renderHeight) * unitsPerPixel;
    const Vec3 at = p->transform().position();
    float y = floorTop + std::min(viewHeight * (0.5f - floorFromBottom), maxCentreAboveFloor) +
              0.5f * std::max(0.0f, at.y - floorTop);
    // A margin larger than half the view gives a reach of 0, which keeps the clamp's bounds in
    // order and centres the view on the player.
    const float reach = std::max(0.0f, viewHeight * 0.5f - margin);
    y = std::clamp(y, at.y - reach, at.y + reach);
    transform().setPosition({at.x + viewWidth * (0.5f - playerFromLeft), y, transform().position().z});
}

}  // namespace hazards
