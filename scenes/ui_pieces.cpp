/*
 * Builds screen pieces in layers: an element is created and pinned, a label or panel adds a text
 * or an image to it, and titled panels, counters, dialogs and strips are put together from those.
 * Buttons come from the platform's own builder and are then pinned and restyled. Composite pieces
 * derive their children's names from the name passed in. Nothing is remembered here between calls;
 * after building, only the button listeners still run, and the arrows look their view up again at
 * each press.
 */
#include "scenes/ui_pieces.hpp"

#include <utility>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_builder.hpp"

namespace scenes::ui {

using namespace platform;

namespace {

// Room kept between a button's edges and its label, and between the arrows and their strip.
constexpr float kLabelMargin = 12;
constexpr float kArrowGap = 8;

// With the anchors on opposite corners, sizeDelta is added to the parent's size, so an inset of 12
// makes the element 24 units smaller on that axis, 12 at each side. It keeps following the parent
// when that is resized.
void stretch(RectTransform& rt, Vec2 inset) {
    rt.anchorMin = Vec2(0);
    rt.anchorMax = Vec2(1);
    rt.anchoredPosition = Vec2(0);
    rt.sizeDelta = -2.0f * inset;
}

}  // namespace

GameObject& uprightCanvas(Engine& engine, std::string name, Vec2 reference) {
    GameObject& canvas = createCanvas(engine, std::move(name));
    auto* c = canvas.getComponent<Canvas>();
    c->referenceResolution = reference;
    c->matchShorterSide = true;
    return canvas;
}

// Both anchors on one point keep the element's size independent of its parent's. An object without
// a RectTransform comes back unchanged.
GameObject& pin(GameObject& g, Vec2 anchor) {
    if (auto* rt = g.getComponent<RectTransform>()) {
        rt->anchorMin = anchor;
        rt->anchorMax = anchor;
    }
    return g;
}

// The platform builder takes only a position and a size, so the anchor is set afterwards; from
// then on place.at counts from that anchor.
GameObject& element(Engine& engine, GameObject& parent, std::string name, const Place& place) {
    return pin(createUiObject(engine, std::move(name), parent, place.at, place.size), place.anchor);
}

GameObject& fullScreen(Engine& engine, GameObject& parent, std::string name) {
    GameObject& g = createUiObject(engine, std::move(name), parent, Vec2(0), Vec2(0));
    stretch(*g.getComponent<RectTransform>(), Vec2(0));
    return g;
}

Text& label(Engine& engine, GameObject& parent, std::string name, const Place& place, std::string text, float fontSize,
            Color color, bool fit) {
    Text& t = addText(element(engine, parent, std::move(name), place), std::move(text), fontSize);
    t.color = color;
    t.shrinkToFit = fit;
    return t;
}

GameObject& panel(Engine& engine, GameObject& parent, std::string name, const Place& place, Color color) {
    GameObject& p = element(engine, parent, std::move(name), place);
    p.addComponent<Image>().color = color;
    return p;
}

GameObject& titledPanel(Engine& engine, GameObject& parent, std::string name, const Place& place, std::string title,
                        const Style& style, float titleSize) {
    // Taken before name is moved into panel() below, after which its content can't be relied on.
    const std::string titleName = name + "Title";
    GameObject& p = panel(engine, parent, std::move(name), place, style.panel);
    // The title line is 1.3 times the font size and starts 10 units below the panel's top: at size
    // 56 it is 72.8 high, so its centre lies 46.4 units down.
    const float high = titleSize * 1.3f;
    label(engine, p, titleName, {kTop, {0, -high / 2 - 10}, {place.size.x - 2 * kLabelMargin, high}}, std::move(title),
          titleSize, style.accent, true);
    return p;
}

Button& button(Engine& engine, GameObject& parent, std::string name, const Place& place, std::string text,
               std::function<void()> onClick, const Style& style, float fontSize) {
    Button& b = createButton(engine, std::move(name), parent, place.at, place.size, std::move(text));
    pin(b.gameObject(), place.anchor);
    // Target graphic and label are both optional here: a button lacking either keeps that part
    // unstyled, but still gets its listeners.
    if (auto* img = b.targetGraphic.get()) img->color = style.button;
    if (Text* t = buttonLabel(b)) {
        t->fontSize = fontSize > 0 ? fontSize : style.buttonFontSize;
        t->color = style.ink;
        t->shrinkToFit = true;
        if (auto* rt = t->gameObject().getComponent<RectTransform>()) stretch(*rt, Vec2(kLabelMargin, 0));
    }
    // The order of these two lines puts the caller's work ahead of the tap sound. Empty functions
    // are not added, because calling an empty std::function throws.
    if (onClick) b.onClick.addListener(std::move(onClick));
    if (style.tap) b.onClick.addListener(style.tap);
    return b;
}

// Searches direct children only and goes by the name "Label", so other texts added to a button,
// such as the store's "Action", are passed over. Renaming that child would leave button() unable
// to style its text.
Text* buttonLabel(Button& button) {
    for (const Ref<GameObject>& ref : button.gameObject().transform().children())
        if (GameObject* child = ref.get(); child && child->name() == "Label")
            if (auto* t = child->getComponent<Text>()) return t;
    return nullptr;
}

Counter counter(Engine& engine, GameObject& parent, std::string name, const Place& place, Color iconColor,
                const Style& style, Color boxColor) {
    const std::string iconName = name + "Icon", valueName = name + "Text";
    GameObject& box = panel(engine, parent, std::move(name), place, boxColor);
    // For a 190 x 76 box the icon is 38 square with its centre 31 from the left edge. The text
    // then starts at 62 and is 116 wide, which leaves the 12 unit margin at the right, and its
    // centre is at 120.
    const float side = place.size.y * 0.5f;
    GameObject& icon = panel(engine, box, iconName, {kLeft, {kLabelMargin + side / 2, 0}, {side, side}}, iconColor);
    const float textLeft = 2 * kLabelMargin + side;
    Text& value = label(engine, box, valueName,
                        {kLeft, {textLeft + (place.size.x - textLeft - kLabelMargin) / 2, 0},
                         {place.size.x - textLeft - kLabelMargin, place.size.y - 4}},
                        "0", place.size.y * 0.6f, style.ink, true);
    // The struct holds plain references, so it must not be used once the box or its children are
    // destroyed.
    return {box, *icon.getComponent<Image>(), value};
}

Dialog dialog(Engine& engine, GameObject& parent, std::string name, Vec2 size, std::string title, const Style& style) {
    const std::string boxName = name + "Box";
    // The root covers the parent and the box is its child, so one setActive on the root shows or
    // hides both.
    GameObject& root = fullScreen(engine, parent, std::move(name));
    root.addComponent<Image>().color = style.backdrop;
    // The backdrop is a button without work: the topmost button under a tap takes it, so
    // nothing behind the dialog answers while it shows.
    auto& blocker = root.addComponent<Button>();
    // Without a transition, a press on the backdrop gives no visual reaction.
    blocker.transition = Button::Transition::None;
    GameObject& box = titledPanel(engine, root, boxName, {kCentre, Vec2(0), size}, std::move(title), style);
    return {root, box};
}

Strip scrollStrip(Engine& engine, GameObject& parent, std::string name, const Place& place, bool horizontal,
                  Color color) {
    GameObject& view = panel(engine, parent, std::move(name), place, color);
    auto& scroll = view.addComponent<ScrollRect>();
    scroll.horizontal = horizontal;
    scroll.vertical = !horizontal;
    GameObject& content = createUiObject(engine, "Content", view, Vec2(0), place.size);
    auto& rt = *content.getComponent<RectTransform>();
    // Items start at the left edge (a horizontal strip) or the top edge (a vertical one).
    const Vec2 start = horizontal ? kLeft : kTopLeft;
    // The pivot sits on the same point as the anchors, so content that is made bigger grows away
    // from the starting edge, and its first item stays where it was.
    rt.anchorMin = rt.anchorMax = rt.pivot = start;
    scroll.content = Ref<RectTransform>(rt);
    return {view, scroll, rt};
}

void stripArrows(Engine& engine, const Strip& strip, std::string name, Vec2 size, float step, const Style& style) {
    stripArrows(engine, strip.view, strip.scroll.horizontal, std::move(name), size, step, style);
}

void stripArrows(Engine& engine, GameObject& view, bool horizontal, std::string name, Vec2 size, float step,
                 const Style& style) {
    // The view's anchors and offsets are read once, here. Give the view its final rectangle before
    // this call, as the store does; the arrows won't follow offsets changed later.
    auto* viewRect = view.getComponent<RectTransform>();
    GameObject* parent = view.transform().parent();
    // The arrows become siblings of the view, so a view without a parent or a RectTransform gets
    // none, and nothing is reported.
    if (!viewRect || !parent) return;
    Ref<GameObject> viewRef = view;
    const Vec2 lo = viewRect->offsetMin(), hi = viewRect->offsetMax();
    const Vec2 aLo = viewRect->anchorMin, aHi = viewRect->anchorMax;
    // Just outside the view's two ends, centred on its other axis; content moves the other
    // way from the arrow, bringing the items beyond that end into view.
    Place back, forward;
    Vec2 move;
    // In the store the view's offsets are 88 and -88 from the screen's sides and an arrow is 64
    // wide. The back arrow's centre is then 88 - 8 - 32 = 48 from the left side, and the forward
    // one mirrors it at the right.
    if (horizontal) {
        const float ay = (aLo.y + aHi.y) / 2, y = (lo.y + hi.y) / 2;
        back = {{aLo.x, ay}, {lo.x - kArrowGap - size.x / 2, y}, size};
        forward = {{aHi.x, ay}, {hi.x + kArrowGap + size.x / 2, y}, size};
        move = {-step, 0};
    } else {
        // Layout y grows upwards, so "back" sits above the view's top edge and "forward" below its
        // bottom edge.
        const float ax = (aLo.x + aHi.x) / 2, x = (lo.x + hi.x) / 2;
        back = {{ax, aHi.y}, {x, hi.y + kArrowGap + size.y / 2}, size};
        forward = {{ax, aLo.y}, {x, lo.y - kArrowGap - size.y / 2}, size};
        move = {0, step};
    }
    // Makes one listener per direction. It captures a Ref and a copy of the distance, not the
    // locals of this function, which are gone by the time of a press.
    auto by = [viewRef](Vec2 d) {
        return [viewRef, d] {
            if (GameObject* v = viewRef.get())
                if (auto* s = v->getComponent<ScrollRect>()) s->scrollBy(d);
        };
    };
    button(engine, *parent, name + "Back", back, horizontal ? "<" : "^", by(-move), style);
    button(engine, *parent, name + "Forward", forward, horizontal ? ">" : "v", by(move), style);
}

}  // namespace scenes::ui
