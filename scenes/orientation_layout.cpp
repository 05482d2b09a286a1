/*
 * Gives each registered UI element one of two places, chosen by comparing the screen's height and
 * width every frame, and rewrites the rects only when that answer changes.
 */
#include "scenes/orientation_layout.hpp"

#include "platform/core/engine.hpp"
#include "platform/ui/screen.hpp"

namespace scenes {

void OrientationLayout::add(platform::RectTransform& element, const ui::Place& upright, const ui::Place& sideways) {
    entries.push_back({platform::Ref<platform::RectTransform>(element), upright, sideways});
    // Once a layout is applied, update() waits for a turn, so a late element must be placed here.
    if (placed_ >= 0) apply(placed_ == 1);
}

// A square screen counts as sideways.
bool OrientationLayout::upright() const { return engine().screen().height > engine().screen().width; }

void OrientationLayout::start() { apply(upright()); }

void OrientationLayout::update() {
    if ((placed_ == 1) != upright()) apply(upright());
}

void OrientationLayout::apply(bool isUpright) {
    placed_ = isUpright ? 1 : 0;
    for (const Entry& e : entries) {
        platform::RectTransform* rt = e.element.get();
        if (!rt) continue;
        const ui::Place& p = isUpright ? e.upright : e.sideways;
        rt->anchorMin = rt->anchorMax = p.anchor;
        rt->anchoredPosition = p.at;
        rt->sizeDelta = p.size;
    }
}

}  // namespace scenes
