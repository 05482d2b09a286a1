/*
 * Flattens the canvas trees into lists for drawing and hit testing. The collector first indexes
 * buttons by their picture, then sorts the root canvases and lets the Walker descend through each,
 * appending entries depth first, parents before children. Later entries count as lying above
 * earlier ones, which is why the topmost functions search from the back. Clips narrow on the way
 * down and are stored with items and targets.
 */
#include "frontend/ui_frame.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/rendering/mesh_renderer.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"

namespace frontend {
namespace {

using namespace platform;

using Picture = UiCollector::Picture;

bool pictureBefore(const Picture& a, const Picture& b) {
    // std::less gives a total order even for unrelated pointers. The order number breaks ties, so
    // buttons sharing an image stay in the order found.
    if (a.image != b.image) return std::less<const Image*>()(a.image, b.image);
    return a.order < b.order;
}

struct Walker {
    Engine& engine;
    UiFrame& out;
    const std::vector<Picture>& pictures;  // sorted

    // The button whose picture this image is (the last one, when several share it).
    const Button* buttonOf(const Image* image) const {
        // UINT32_MAX sorts after the real entries of this image, so the step back lands on the
        // last one: with orders 0 and 3, the button of 3 wins.
        const auto it = std::upper_bound(pictures.begin(), pictures.end(), Picture{image, UINT32_MAX, nullptr},
                                         pictureBefore);
        return it != pictures.begin() && std::prev(it)->image == image ? std::prev(it)->button : nullptr;
    }

    bool usable(const Component* c) const { return c && engine.usable(*c); }

    static float scaleOf(const RectTransform& rt, const PixelRect& screen) {
        const PixelRect local = rt.rect();
        // Height decides unless it is zero: 50 units shown as 75 pixels give 1.5. Width serves for
        // flat rectangles, and 1 stands in when both are zero.
        if (local.height != 0) return std::abs(screen.height / local.height);
        if (local.width != 0) return std::abs(screen.width / local.width);
        return 1;
    }

    void visit(const GameObject& object, std::optional<PixelRect> clip, bool underUi = false) {
        // An inactive object ends the descent, so its whole subtree stays out.
        if (!object.activeInHierarchy()) return;
        const RectTransform* rt = object.getComponent<RectTransform>();
        PixelRect rect{};
        float scale = 1;
        if (rt) {
            rect = rt->screenRect();
            scale = scaleOf(*rt, rect);
        }
        auto add = [&](UiItem::Kind kind, const Component* c) {
            if (!rt || !usable(c)) return;
            UiItem item{kind, c, rect, clip, scale, nullptr};
            if (kind == UiItem::Kind::Image) item.button = buttonOf(static_cast<const Image*>(c));
            out.items.push_back(item);
        };
        add(UiItem::Kind::Image, object.getComponent<Image>());
        add(UiItem::Kind::Slider, object.getComponent<Slider>());
        add(UiItem::Kind::Text, object.getComponent<Text>());
        // Stores how many items precede the mesh: 3 means items 0 to 2 come before it. The
        // object's own items must already be counted, so this follows the add calls.
        if (auto* mesh = object.getComponent<MeshRenderer>(); usable(mesh) && underUi)
            out.meshes.push_back({mesh, out.items.size()});

        if (rt) {
            if (auto* b = object.getComponent<Button>(); usable(b) && b->usable())
                out.buttons.push_back({b, rect, clip});
        }
        if (auto* slider = object.getComponent<Slider>(); rt && usable(slider)) out.sliders.push_back({slider, rect, clip});
        std::optional<PixelRect> childClip = clip;
        if (auto* s = object.getComponent<ScrollRect>(); rt && usable(s)) {
            out.scrollRects.push_back({s, rect, clip});
            // The scroll area's own entries keep the outer clip; only its descendants are cut to
            // its rectangle. A clip from x 0 to 100 and an area from 60 to 140 leave 60 to 100.
            childClip = clip ? intersect(*clip, rect) : rect;
        }
        for (const auto& child : object.transform().children())
            if (const GameObject* g = child.get()) visit(*g, childClip, underUi || rt != nullptr);
    }
};

// True when an ancestor carries a usable canvas: this canvas is drawn as part of that tree.
bool nested(Engine& engine, const Canvas& canvas) {
    for (GameObject* p = canvas.transform().parent(); p; p = p->transform().parent())
        if (auto* c = p->getComponent<Canvas>(); c && engine.usable(*c)) return true;
    return false;
}

template <class T>
T* topmost(const std::vector<UiTarget>& targets, Vec2 point) {
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        if (!contains(it->rect, point)) continue;
        // A target scrolled out of view is passed over, and the search goes on to those below.
        if (it->clip && !contains(*it->clip, point)) continue;
        // The cast is unchecked: T has to match the component type the list was filled with.
        return static_cast<T*>(it->component);
    }
    return nullptr;
}

}  // namespace

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Disjoint rectangles give a zero size, not a negative one.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool contains(const PixelRect& r, Vec2 p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

const UiFrame& UiCollector::collect(Engine& engine) {
    frame_.items.clear();
    frame_.meshes.clear();
    frame_.buttons.clear();
    frame_.scrollRects.clear();
    frame_.sliders.clear();
    engine.findObjectsOfType(buttons_);
    pictures_.clear();
    for (Button* b : buttons_)
        if (Image* picture = b->targetGraphic.get()) pictures_.push_back({picture, uint32_t(pictures_.size()), b});
    std::sort(pictures_.begin(), pictures_.end(), pictureBefore);
    Walker walker{engine, frame_, pictures_};

    engine.findObjectsOfType(canvases_);
    // A nested canvas is reached through the outer one's tree; keeping it here would collect its
    // content twice.
    canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(), [&](Canvas* c) { return nested(engine, *c); }),
                    canvases_.end());
    // Insertion sort: stable, in place (no scratch buffer), and there are only a few canvases.
    for (size_t i = 1; i < canvases_.size(); ++i) {
        Canvas* c = canvases_[i];
        size_t j = i;
        for (; j > 0 && canvases_[j - 1]->sortingOrder > c->sortingOrder; --j) canvases_[j] = canvases_[j - 1];
        canvases_[j] = c;
    }
    for (Canvas* c : canvases_) walker.visit(c->gameObject(), std::nullopt);
    return frame_;
}

UiFrame collectUi(Engine& engine) {
    UiCollector collector;
    // Copies the frame out, because the returned reference points into the collector, which ends
    // with this function.
    return collector.collect(engine);
}

Button* topmostButton(const UiFrame& frame, Vec2 point) { return topmost<Button>(frame.buttons, point); }

Slider* topmostSlider(const UiFrame& frame, Vec2 point) { return topmost<Slider>(frame.sliders, point); }

ScrollRect* topmostScrollRect(const UiFrame& frame, Vec2 point) {
    return topmost<ScrollRect>(frame.scrollRects, point);
}

}  // namespace frontend
