#include "hop/cube_scaler.hpp"

#include <cmath>

#include "platform/core/random.hpp"

namespace hop {

float CubeScaler::pingPong(float t, float length) {
    // Zero length would divide by zero (NaN); the swing of nothing is nothing.
    if (length == 0) return 0;
    const float twice = 2 * length;
    float r = t - std::floor(t / twice) * twice;
    // Clamp written out so that a negative upper bound behaves as the formula says.
    if (r < 0)
        r = 0;
    else if (r > twice)
        r = twice;
    return length - std::fabs(r - length);
}

void CubeScaler::awake() {
    platform::Random& random = engine().random();
    scaleHeight = random.range(-scaleHeightMin, -scaleHeightMax);
    scaleSpeed = random.range(scaleSpeedMin, scaleSpeedMax);
    // The first step runs at once, still with the scene's startHeight.
    startSequence(growing(), "growing");
    if (reverseCubeScale) {
        startHeight = random.range(-startHeightMin, -startHeightMax);
        startSequence(shrinking(), "shrinking");
    } else {
        startHeight = random.range(startHeightMin, startHeightMax);
        startSequence(growing(), "growing");
    }
}

float CubeScaler::swing() const {
    const float t = static_cast<float>(engine().time().time) * scaleSpeed;
    return pingPong(t, scaleHeight - 1);
}

platform::Sequence CubeScaler::growing() {
    while (true) {
        transform().setLocalScale(platform::Vec3(1, swing() + startHeight, 1));
        co_await platform::WaitSeconds{frequency};
    }
}

platform::Sequence CubeScaler::shrinking() {
    while (true) {
        transform().setLocalScale(platform::Vec3(1, startHeight - swing(), 1));
        co_await platform::WaitSeconds{frequency};
    }
}

}  // namespace hop
