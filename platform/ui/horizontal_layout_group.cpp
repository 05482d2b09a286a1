/*
 * Walks the children once with a running x, placing each and adding its width.
 */
#include "platform/ui/horizontal_layout_group.hpp"

#include "platform/core/game_object.hpp"
#include "platform/ui/rect_transform.hpp"

namespace platform {

float HorizontalLayoutGroup::layout() {
    float x = padding.left;
    bool first = true;
    for (const Ref<GameObject>& ref : transform().children()) {
        GameObject* child = ref.get();
        if (!child || !child->activeSelf()) continue;
        auto* rect = child->getComponent<RectTransform>();
        if (!rect) continue;  // not a UI element: not part of the row
        if (!first) x += spacing;
        first = false;
        // A child 100 wide at scale 0.5 takes 50 units.
        const float width = rect->sizeDelta.x * child->transform().localScale().x;
        rect->anchorMin = rect->anchorMax = {0.0f, 0.5f};
        // The pivot's share of the width is added so the child's left edge lands on x. Unequal
        // padding shifts the centre: bottom 10 and top 4 raise it by 3.
        rect->anchoredPosition = {x + width * rect->pivot.x, (padding.bottom - padding.top) * 0.5f};
        x += width;
    }
    const float needed = x + padding.right;
    if (fitWidth) {
        if (auto* own = gameObject().getComponent<RectTransform>())
            own->setSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, needed);
    }
    return needed;
}

}  // namespace platform
