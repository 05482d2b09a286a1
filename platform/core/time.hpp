#pragma once
// Frame timing. Scaled values stop while timeScale is 0; unscaled and real values do not.
#include <cstdint>

namespace platform {

struct Time {
    float deltaTime = 0;          // scaled frame time (the physics step length inside physics hooks)
    float unscaledDeltaTime = 0;  // frame time before scaling
    double time = 0;              // scaled time since start
    double realtimeSinceStartup = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;  // physics step length (50 Hz)
    int maxPhysicsStepsPerFrame = 8;
    uint64_t frameCount = 0;
};

}  // namespace platform
