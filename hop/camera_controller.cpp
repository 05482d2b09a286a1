#include "hop/camera_controller.hpp"

#include <algorithm>

namespace hop {

void CameraController::start() {
    if (platform::GameObject* ball = player.get())
        offset = transform().position() - ball->transform().position();
}

void CameraController::lateUpdate() {
    platform::GameObject* ball = player.get();
    if (!ball) return;  // the ball is gone after game over: stay where we are
    const platform::Vec3 b = ball->transform().position();
    const platform::Vec3 own = transform().position();
    transform().setPosition(
        platform::Vec3(std::min(std::max(b.x + offset.x, -xPosLimit), xPosLimit), own.y, b.z + offset.z));
}

}  // namespace hop
