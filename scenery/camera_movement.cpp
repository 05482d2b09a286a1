/*
 * Finds the tagged camera anew each frame and derives its roll from game time alone, so no angle
 * error builds up.
 */
#include "scenery/camera_movement.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "scenery/ping_pong.hpp"

namespace scenery {

void CameraMovement::update() {
    platform::GameObject* cam = engine().findWithTag("MainCamera");
    mainCamera = cam ? cam->getComponent<platform::Camera>() : nullptr;
    if (!cam) return;
    // With speed2 10 and speed 15, second 2 gives 20, which folds back to 10 degrees.
    const float roll = pingPong(static_cast<float>(engine().time().time) * speed2, speed);
    cam->transform().setEulerAngles({0, 0, roll});
}

}  // namespace scenery
