#pragma once
// The hop game's camera: keeps its first-frame offset to the ball along z, follows the
// ball's x only within +-xPosLimit and never changes its height.
#include "platform/core/engine.hpp"

namespace hop {

class CameraController : public platform::Behaviour<CameraController> {
public:
    platform::Ref<platform::GameObject> player;  // the ball
    platform::Vec3 offset{0.0f};                 // camera minus ball, taken on the first frame
    float xPosLimit = 1.5f;                      // the camera's x stays within +-xPosLimit

    // Takes the offset to the ball.
    void start() override;
    // While the ball exists: (clamp(ball x + offset.x), own y, ball z + offset.z).
    void lateUpdate() override;
};

}  // namespace hop
