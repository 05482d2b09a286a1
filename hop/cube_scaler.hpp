#pragma once
// Decoration: keeps changing its object's height (y scale) over time, growing from a base
// height or shrinking from it, with bounds drawn once when the component is created.
#include "platform/core/engine.hpp"

namespace hop {

class CubeScaler : public platform::Behaviour<CubeScaler> {
public:
    float scaleHeight = 0;  // drawn at creation; the ping-pong length is scaleHeight - 1
    float startHeight = 0;  // drawn at creation; the scene value is used by the very first step
    float scaleSpeed = 0;   // drawn at creation; factor on the game clock
    float frequency = 0.01f;  // seconds of game time between two updates
    float scaleHeightMin = 3;  // bounds for scaleHeight (both negated before the draw)
    float scaleHeightMax = 5;
    float startHeightMin = 1;  // bounds for startHeight
    float startHeightMax = 6;
    float scaleSpeedMin = 3;  // bounds for scaleSpeed
    float scaleSpeedMax = 5;
    bool reverseCubeScale = false;  // shrink from startHeight instead of growing from it

    // Draws the bounds and starts the scaling sequences.
    void awake() override;

    // Ping-pong of t over length: R = clamp(t - floor(t / 2L) * 2L, 0, 2L), result L - |R - L|.
    // For L > 0 it rises 0..L and falls back (period 2L); for L < 0 it is the constant 2L;
    // for L == 0 it is 0.
    static float pingPong(float t, float length);

private:
    platform::Sequence growing();
    platform::Sequence shrinking();
    float swing() const;
};

}  // namespace hop
