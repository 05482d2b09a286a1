#pragma once
// Canvas: the root of a UI tree. Its rectangle is the whole screen; the RectTransforms
// below it are laid out against that rectangle.
//
// With a reference resolution the canvas scales with the screen: the UI is laid out as if
// the screen were that size (in width, in height, or between the two by
// matchWidthOrHeight, blended in log space), and drawn scaled to the real screen. With
// matchShorterSide the screen's shorter side is matched to the reference's shorter side
// instead, so a screen laid out for a phone held upright keeps its sizes when turned: the
// longer side gets the extra room in either orientation. Without a reference resolution
// (zero), one layout unit is one pixel.
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace platform {

class Canvas : public Behaviour<Canvas> {
public:
    int sortingOrder = 0;  // canvases with a higher order are drawn on top
    Vec2 referenceResolution{0.0f};
    float matchWidthOrHeight = 0.5f;  // 0: follow the width, 1: follow the height
    bool matchShorterSide = false;    // follow the shorter side (overrides matchWidthOrHeight)
    // 3D objects placed under this canvas's elements are drawn on the UI, centred on their
    // element (plus their local x, y), this many layout units across per world unit of size,
    // in the UI's drawing order: over their element, under the elements that come after it.
    float meshUnitPixels = 1.0f;

    // Screen pixels per layout unit on a screen of this size (1 without a reference resolution).
    float scaleFactor(Vec2 screenSize) const;
};

}  // namespace platform
