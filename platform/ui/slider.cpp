/*
 * Keeps a slider's value inside its limits and tells listeners when it changes. Every write goes
 * through assign(), whose result decides whether setValue() fires the event; normalized positions
 * are converted to values and take the same path.
 */
#include "platform/ui/slider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/log.hpp"
#include "platform/ui/ui_input_replay.hpp"

namespace platform {

bool Slider::assign(float v) {
    if (std::isnan(v)) {
        logWarning("Slider.setValue: \"" + name() + "\" got a value that is not a number; ignored");
        return false;
    }
    // The limits may be given in reverse, and std::clamp needs the lower one first.
    float lo = std::min(minValue, maxValue);
    float hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) {
        // The nearest whole number inside the range; a range holding none keeps v as clamped.
        float whole = std::round(v);
        // In a range of 1.2..3.8, 1.2 rounds to 1 and is raised to 2; in 1.2..1.8 no whole number
        // fits, so 1.3 stays.
        if (whole < lo) whole = std::ceil(lo);
        if (whole > hi) whole = std::floor(hi);
        if (whole >= lo && whole <= hi) v = whole;
    }
    if (v == value_) return false;
    value_ = v;
    return true;
}

void Slider::setValue(float v) {
    if (assign(v)) onValueChanged.invoke(value_);
}

void Slider::setValueWithoutNotify(float v) { assign(v); }

float Slider::normalizedValue() const {
    float range = maxValue - minValue;
    if (range == 0.0f) return 0.0f;
    // Reversed limits work too: 10 and 0 with value 7 give -3 / -10 = 0.3.
    return std::clamp((value_ - minValue) / range, 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float n) {
    recordUiSlide(gameObject(), std::isnan(n) ? 0.0f : std::clamp(n, 0.0f, 1.0f));
    if (std::isnan(n)) n = 0.0f;
    setValue(minValue + std::clamp(n, 0.0f, 1.0f) * (maxValue - minValue));
}

}  // namespace platform
