/*
 * Turns a float into display text, giving "0" for infinities and NaN.
 */
#include "retention/ui/ui_find.hpp"

#include <cmath>

#include "platform/core/number_text.hpp"

namespace retention::UI {

std::string shortFloat(float value) {
    return std::isfinite(value) ? platform::formatFloat(value) : "0";
}

}  // namespace retention::UI
