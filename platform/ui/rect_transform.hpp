#pragma once
// RectTransform: the rectangle of a UI element, laid out against its parent's rectangle.
//
// The anchors (fractions of the parent's rectangle, 0..1 per axis) pick a reference area in
// the parent; sizeDelta is how much bigger the element is than that area, and
// anchoredPosition is where its pivot sits relative to the point of that area the pivot
// names. With anchorMin == anchorMax the element has a fixed size (sizeDelta) placed
// relative to one point; with anchorMin 0 and anchorMax 1 it stretches with its parent.
//
// The parent rectangle is the RectTransform of the transform parent; an element with a
// Canvas, or without a parent RectTransform, is laid out against the whole screen
// (engine().screen()). The Transform's local scale scales the element about its pivot;
// its local position is not used by UI layout.
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace platform {

class RectTransform : public Behaviour<RectTransform> {
public:
    enum class Axis { Horizontal, Vertical };
    struct Rect {
        float x = 0, y = 0, width = 0, height = 0;  // x, y: lower-left corner
    };

    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 anchoredPosition{0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};
    Vec2 pivot{0.5f};

    // Lower-left and upper-right corners relative to the anchor corners (anchorMin, anchorMax).
    Vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vec2 offsetMax() const { return anchoredPosition + sizeDelta * (Vec2(1.0f) - pivot); }
    // Move one corner, keeping the other corner where it is.
    void setOffsetMin(Vec2 value);
    void setOffsetMax(Vec2 value);

    // Own rectangle with the corner relative to the pivot (unscaled, in the parent's units).
    Rect rect() const;
    // The rectangle in screen pixels (origin bottom-left), through every parent up to the canvas.
    Rect screenRect() const;
    // Whether a screen point lies in screenRect() (edges included).
    bool containsScreenPoint(Vec2 point) const;
    // Sets sizeDelta so that the element is `size` wide (or high) with its present anchors.
    void setSizeWithCurrentAnchors(Axis axis, float size);

    // Where the element is on the screen: a point p of rect() lies at origin + scale * p.
    struct Placement {
        Vec2 origin{0.0f};
        Vec2 scale{1.0f};
        Rect local;
    };
    Placement placement() const;

    // The parent's RectTransform, or nullptr for a root element (canvas or screen).
    RectTransform* parentRectTransform() const;
};

}  // namespace platform
