#include "platform/ui/ease.hpp"

#include <algorithm>
#include <string>

#include "platform/core/log.hpp"

namespace platform {

namespace {

constexpr float kBack = 1.70158f;              // overshoot of the back curves
constexpr float kBackInOut = kBack * 1.525f;   // overshoot of each half of InOutBack

float inBack(float t) { return t * t * ((kBack + 1.0f) * t - kBack); }

float outBack(float t) {
    float u = t - 1.0f;
    return 1.0f + u * u * ((kBack + 1.0f) * u + kBack);
}

float inOutBack(float t) {
    if (t < 0.5f) {
        float u = 2.0f * t;
        return 0.5f * u * u * ((kBackInOut + 1.0f) * u - kBackInOut);
    }
    float u = 2.0f * t - 2.0f;
    return 0.5f * (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f);
}

float outBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    float v;
    if (t < 1.0f / d) {
        v = n * t * t;
    } else if (t < 2.0f / d) {
        t -= 1.5f / d;
        v = n * t * t + 0.75f;
    } else if (t < 2.5f / d) {
        t -= 2.25f / d;
        v = n * t * t + 0.9375f;
    } else {
        t -= 2.625f / d;
        v = n * t * t + 0.984375f;
    }
    // Each arc touches 1 at its ends; rounding must not push it past.
    return std::min(v, 1.0f);
}

float inBounce(float t) { return 1.0f - outBounce(1.0f - t); }

float inOutBounce(float t) {
    return t < 0.5f ? 0.5f * (1.0f - outBounce(1.0f - 2.0f * t)) : 0.5f * (1.0f + outBounce(2.0f * t - 1.0f));
}

}  // namespace

float evaluateEase(Ease e, float t) {
    // Clamping here also makes the end points exact for every curve, whatever the rounding.
    if (!(t > 0.0f)) return 0.0f;  // also catches NaN
    if (t >= 1.0f) return 1.0f;
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InBack: return inBack(t);
        case Ease::OutBack: return outBack(t);
        case Ease::InOutBack: return inOutBack(t);
        case Ease::InBounce: return inBounce(t);
        case Ease::OutBounce: return outBounce(t);
        case Ease::InOutBounce: return inOutBounce(t);
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    }
    logError("evaluateEase: unknown ease " + std::to_string(static_cast<int>(e)) + "; using Linear");
    return t;
}

}  // namespace platform
