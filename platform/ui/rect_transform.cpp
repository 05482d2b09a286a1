/*
 * Resolves an element's anchors, pivot and size into a rectangle on the screen. placement() climbs
 * the parents up to a canvas or to an object without a RectTransform parent, then combines origin
 * and scale on the way back down; the rectangle queries are built on it. Nothing is cached, so
 * results follow the current fields and cost grows with depth.
 */
#include "platform/ui/rect_transform.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/screen.hpp"

namespace platform {

// Moves the lower-left corner and leaves the upper-right one in place. With a change of 10 and
// pivot 0.5, the size shrinks by 10 and the pivot moves by 5.
void RectTransform::setOffsetMin(Vec2 value) {
    Vec2 change = value - offsetMin();
    sizeDelta -= change;
    anchoredPosition += change * (Vec2(1.0f) - pivot);
}

void RectTransform::setOffsetMax(Vec2 value) {
    Vec2 change = value - offsetMax();
    sizeDelta += change;
    anchoredPosition += change * pivot;
}

// A canvas ends the chain even when its object has a parent.
RectTransform* RectTransform::parentRectTransform() const {
    if (gameObject().getComponent<Canvas>()) return nullptr;
    GameObject* parent = transform().parent();
    return parent ? parent->getComponent<RectTransform>() : nullptr;
}

RectTransform::Placement RectTransform::placement() const {
    const Screen& screen = engine().screen();
    Vec2 screenSize(static_cast<float>(screen.width), static_cast<float>(screen.height));

    Placement out;
    if (const Canvas* canvas = gameObject().getComponent<Canvas>()) {
        // A canvas covers the screen whatever its own fields say, in its own layout units.
        const float factor = canvas->scaleFactor(screenSize);
        // A 1440 by 2560 screen at factor 2 is 720 by 1280 layout units.
        const Vec2 size = screenSize / factor;
        out.local = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
        out.origin = pivot * screenSize;
        out.scale = Vec2(factor);
        return out;
    }

    Placement parent;
    if (RectTransform* p = parentRectTransform())
        parent = p->placement();
    else
        parent.local = {0.0f, 0.0f, screenSize.x, screenSize.y};

    Vec2 parentCorner(parent.local.x, parent.local.y);
    Vec2 parentSize(parent.local.width, parent.local.height);
    // Anchors spanning a parent 720 wide with sizeDelta -40 give a width of 680.
    Vec2 size = (anchorMax - anchorMin) * parentSize + sizeDelta;
    out.local = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};

    // The pivot sits at anchoredPosition from the point of the anchor area that the pivot names.
    Vec2 anchorPoint = parentCorner + (anchorMin + (anchorMax - anchorMin) * pivot) * parentSize;
    Vec2 pivotInParent = anchorPoint + anchoredPosition;
    Vec3 scale = transform().localScale();
    // pivotInParent is measured from the parent's pivot, because parent.local is. A parent origin
    // of 720 at scale 2 puts a pivot 100 units to its right at 920.
    out.origin = parent.origin + parent.scale * pivotInParent;
    out.scale = parent.scale * Vec2(scale.x, scale.y);
    return out;
}

RectTransform::Rect RectTransform::rect() const { return placement().local; }

RectTransform::Rect RectTransform::screenRect() const {
    Placement p = placement();
    Rect r{p.origin.x + p.scale.x * p.local.x, p.origin.y + p.scale.y * p.local.y, p.scale.x * p.local.width,
           p.scale.y * p.local.height};
    // A mirrored (negative) scale or size still gives a rectangle with its corner lower-left.
    if (r.width < 0) {
        // A width of -50 at x 100 becomes 50 at x 50.
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0) {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}

bool RectTransform::containsScreenPoint(Vec2 point) const {
    Rect r = screenRect();
    // All four edges are inclusive, so neighbours sharing an edge both contain a point on it.
    return point.x >= r.x && point.x <= r.x + r.width && point.y >= r.y && point.y <= r.y + r.height;
}

void RectTransform::setSizeWithCurrentAnchors(Axis axis, float size) {
    int i = axis == Axis::Horizontal ? 0 : 1;
    float parentSize = 0.0f;
    if (RectTransform* p = parentRectTransform()) {
        Rect pr = p->rect();
        parentSize = i == 0 ? pr.width : pr.height;
    } else {
        const Screen& screen = engine().screen();
        parentSize = static_cast<float>(i == 0 ? screen.width : screen.height);
    }
    // Inverts the size formula of placement(): a width of 300 with anchors spanning a parent of
    // 720 needs -420. anchoredPosition stays, so the element resizes around its pivot.
    sizeDelta[i] = size - (anchorMax[i] - anchorMin[i]) * parentSize;
}

}  // namespace platform
