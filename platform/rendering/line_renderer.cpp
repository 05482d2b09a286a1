/*
 * Edits a line's point list and blends its width and colour between the two end values. Bad
 * indexes and counts are logged and handled here rather than thrown. The blends use just the start
 * and end values, so they also work on a line with no points.
 */
#include "platform/rendering/line_renderer.hpp"

#include <algorithm>
#include <string>

#include "platform/core/log.hpp"

namespace platform {

void LineRenderer::setPosition(int index, Vec3 position) {
    if (index < 0 || index >= positionCount()) {
        // With no points the range reads "0..-1", as every index is then refused.
        logError("LineRenderer: position index " + std::to_string(index) + " is outside 0.." +
                 std::to_string(positionCount() - 1));
        return;
    }
    positions[static_cast<size_t>(index)] = position;
}

void LineRenderer::setPositionCount(int count) {
    if (count < 0) {
        logError("LineRenderer: negative position count " + std::to_string(count) + ", clearing the line");
        count = 0;
    }
    positions.resize(static_cast<size_t>(count), Vec3(0.0f));
}

float LineRenderer::widthAt(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    return startWidth + (endWidth - startWidth) * t;
}

Color LineRenderer::colorAt(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    auto mix = [t](float a, float b) { return a + (b - a) * t; };
    return {mix(startColor.r, endColor.r), mix(startColor.g, endColor.g), mix(startColor.b, endColor.b),
            mix(startColor.a, endColor.a)};
}

}  // namespace platform
