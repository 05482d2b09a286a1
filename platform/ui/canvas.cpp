/*
 * Computes the canvas scale from the screen and reference sizes.
 */
#include "platform/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

float Canvas::scaleFactor(Vec2 screenSize) const {
    // The negated comparisons also catch NaN, and keep zero out of the divisions and logarithms
    // below.
    if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0) || !(screenSize.x > 0) || !(screenSize.y > 0))
        return 1.0f;
    if (matchShorterSide)
        return std::min(screenSize.x, screenSize.y) / std::min(referenceResolution.x, referenceResolution.y);
    const float match = std::clamp(std::isfinite(matchWidthOrHeight) ? matchWidthOrHeight : 0.5f, 0.0f, 1.0f);
    // Twice the reference width at equal height, matched at 0.5, gives 2^0.5, about 1.41.
    const float logWidth = std::log2(screenSize.x / referenceResolution.x);
    const float logHeight = std::log2(screenSize.y / referenceResolution.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

}  // namespace platform
