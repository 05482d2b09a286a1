#pragma once
// AIRandom: drifts in random straight lines over the ground plane (held at height 0), taking
// a new direction every directionChangeTime seconds of game time. Moves the transform
// directly, ignoring obstacles and the navigation mesh.
#include "platform/core/engine.hpp"
#include "platform/core/math.hpp"

namespace hazards {

class AIRandom : public platform::Behaviour<AIRandom> {
public:
    float latestDirectionChangeTime = 0;
    float directionChangeTime = 3;
    float characterVelocity = 2;
    platform::Vec3 movementDirection{0.0f};
    platform::Vec3 movementPerSecond{0.0f};

    void start() override;
    void update() override;
    // A unit direction in the ground plane from x and z drawn in [-1, 1]; a draw of length
    // zero is drawn again, so the direction is never NaN.
    void calcuateNewMovementVector();
    // The unit direction of (x, 0, z); false for a length of zero (no direction to take).
    static bool planarDirection(float x, float z, platform::Vec3& out);
};

}  // namespace hazards
