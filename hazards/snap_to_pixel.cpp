/*
 * Takes the pixel size once at start and derives the camera position from it in every late update.
 */
#include "hazards/snap_to_pixel.hpp"

#include <cmath>

#include "hazards/pixel_camera.hpp"

namespace hazards {

using namespace platform;

void SnapToPixel::start() {
    cam = gameObject().getComponentInChildren<PixelCamera>();
    if (PixelCamera* c = cam.get()) d = 1.0f / float(c->usedPixelsPerUnit());
}

Vec3 SnapToPixel::snap(Vec3 p, float d) {
    // A d of 0 would make fmod return NaN.
    if (!(d > 0)) return p;
    // With d = 0.25, 1.3 becomes 1.25 and -1.3 becomes -1.25.
    return {p.x - std::fmod(p.x, d), p.y - std::fmod(p.y, d), p.z};
}

void SnapToPixel::lateUpdate() {
    PixelCamera* c = cam.get();
    if (!c) return;
    c->transform().setPosition(snap(transform().position(), d));
}

}  // namespace hazards
