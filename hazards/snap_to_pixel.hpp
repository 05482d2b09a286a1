#pragma once
// SnapToPixel: on the pixel camera rig's parent. After all per-frame updates it puts the
// camera at its own position cut toward zero to a multiple of one art pixel (1 /
// pixelsPerUnit world units) on x and y; z is taken as it is.
#include "platform/core/engine.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace hazards {

class PixelCamera;

class SnapToPixel : public platform::Behaviour<SnapToPixel> {
public:
    platform::Ref<PixelCamera> cam;
    float d = 0;

    void start() override;
    void lateUpdate() override;

    static platform::Vec3 snap(platform::Vec3 p, float d);
};

}  // namespace hazards
