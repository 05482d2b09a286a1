#pragma once
// Rotator: a spinner. It starts at the Euler angles (rotX, r, rotZ), r uniform in
// [minRotY, maxRotY], then every physics step adds speed x step to each local Euler angle.
#include "platform/core/component.hpp"

namespace scenery {

class Rotator : public platform::Behaviour<Rotator> {
public:
    float speedX = 200, speedY = 200, speedZ = 200;  // degrees per second
    float rotX = 0, minRotY = 0, maxRotY = 0, rotZ = 0;

    void start() override;
    void fixedUpdate() override;
};

}  // namespace scenery
