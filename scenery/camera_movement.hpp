#pragma once
// CameraMovement: rocks the main camera (the object tagged "MainCamera") from side to side.
// Every frame its Euler angles become (0, 0, pingPong(game time x speed2, speed)).
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/rendering/camera.hpp"

namespace scenery {

class CameraMovement : public platform::Behaviour<CameraMovement> {
public:
    platform::Ref<platform::Camera> mainCamera;
    float speed = 0;   // largest roll, degrees
    float speed2 = 0;  // degrees per second

    void update() override;
};

}  // namespace scenery
