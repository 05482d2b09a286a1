/*
 * Moves a content element inside a viewport by changing its anchoredPosition, and works out how
 * far it has strayed from the bounds. scrollBy() applies a drag and raises draggedThisFrame_;
 * lateUpdate() consumes that flag, then clamps or eases the content. Both take their correction
 * from boundsOffset(), which compares the two screen rectangles axis by axis. velocity_ carries
 * the easing speed from frame to frame.
 */
#include "platform/ui/scroll_rect.hpp"

#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/ui/ui_input_replay.hpp"

namespace platform {

namespace {

// Offset along one axis that brings the content back into bounds: content larger than the
// viewport must cover it; smaller content sits as if it were viewport-sized around its pivot.
float axisOffset(float viewMin, float viewMax, float contentMin, float contentMax, float pivot) {
    // Smaller content is first grown to the viewport's size, split by pivot. Viewport 0..100,
    // content 0..60 and pivot 0.5 give an excess of 40 and bounds of -20..80, so the result is 20
    // and the content ends centred at 20..80.
    float excess = (viewMax - viewMin) - (contentMax - contentMin);
    if (excess > 0) {
        contentMin -= excess * pivot;
        contentMax += excess * (1.0f - pivot);
    }
    if (contentMin > viewMin) return viewMin - contentMin;
    if (contentMax < viewMax) return viewMax - contentMax;
    return 0.0f;
}

// A critically damped approach towards target over about smoothTime seconds.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x). A dt of zero leaves position and velocity unchanged; smoothTime must
    // be above zero.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    return target + (change + temp) * decay;
}

constexpr float kSnapDistance = 0.01f;  // pixels: closer than this counts as arrived

}  // namespace

Vec2 ScrollRect::boundsOffset() const {
    RectTransform* c = content.get();
    RectTransform* view = gameObject().getComponent<RectTransform>();
    if (!c || !view) return Vec2(0.0f);
    RectTransform::Rect v = view->screenRect();
    RectTransform::Rect r = c->screenRect();
    Vec2 out(0.0f);
    if (horizontal) out.x = axisOffset(v.x, v.x + v.width, r.x, r.x + r.width, c->pivot.x);
    if (vertical) out.y = axisOffset(v.y, v.y + v.height, r.y, r.y + r.height, c->pivot.y);
    return out;
}

void ScrollRect::scrollBy(Vec2 pixels) {
    // Recorded before the content check and the axis filter, so the recording gets the movement as
    // it was requested.
    recordUiScroll(gameObject(), pixels);
    RectTransform* c = content.get();
    if (!c) return;
    if (!horizontal) pixels.x = 0;
    if (!vertical) pixels.y = 0;
    c->anchoredPosition += pixels;
    if (movementType == MovementType::Clamped) c->anchoredPosition += boundsOffset();
    velocity_ = Vec2(0.0f);
    draggedThisFrame_ = true;
}

void ScrollRect::lateUpdate() {
    // Read and cleared ahead of every return, so a drag holds off the easing for one lateUpdate()
    // only.
    bool dragged = draggedThisFrame_;
    draggedThisFrame_ = false;
    RectTransform* c = content.get();
    if (!c || movementType == MovementType::Unrestricted) return;
    Vec2 offset = boundsOffset();
    if (movementType == MovementType::Clamped) {
        c->anchoredPosition += offset;
        return;
    }
    if (dragged) return;
    // Elastic; runs on real frame time so that menus still settle while the game is paused.
    float dt = engine().time().unscaledDeltaTime;
    for (int i = 0; i < 2; ++i) {
        if (offset[i] == 0.0f) {
            velocity_[i] = 0.0f;
            continue;
        }
        float current = c->anchoredPosition[i];
        float target = current + offset[i];
        // An elasticity of zero or less jumps straight to the target, which also keeps
        // smoothDamp() from dividing by zero.
        float next = elasticity > 0 ? smoothDamp(current, target, velocity_[i], elasticity, dt) : target;
        if (std::abs(target - next) < kSnapDistance) {
            next = target;
            velocity_[i] = 0.0f;
        }
        c->anchoredPosition[i] = next;
    }
}

// Viewport 0..100 over content -50..250 leaves 200 of room and reads 50 / 200 = 0.25. The result
// is not clamped, so content pulled past an edge reads below 0 or above 1.
Vec2 ScrollRect::normalizedPosition() const {
    RectTransform* c = content.get();
    RectTransform* view = gameObject().getComponent<RectTransform>();
    if (!c || !view) return Vec2(0.0f);
    RectTransform::Rect v = view->screenRect();
    RectTransform::Rect r = c->screenRect();
    auto axis = [](float viewMin, float viewSize, float contentMin, float contentSize) {
        float room = contentSize - viewSize;
        if (room <= 0) return 0.0f;
        return (viewMin - contentMin) / room;
    };
    return {axis(v.x, v.width, r.x, r.width), axis(v.y, v.height, r.y, r.height)};
}

}  // namespace platform
