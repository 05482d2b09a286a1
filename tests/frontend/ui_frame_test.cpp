// Collecting the UI into drawing order with clips, and finding what a pointer hits.
#include "frontend/ui_frame.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_builder.hpp"

namespace frontend {
namespace {

using namespace platform;

// Flattens the frame to strings such as "Panel:image" in drawing order, so one vector comparison
// checks both which items exist and how they are ordered.
std::vector<std::string> names(const UiFrame& frame) {
    std::vector<std::string> out;
    for (const UiItem& item : frame.items) {
        const char* kind = item.kind == UiItem::Kind::Image ? "image" : item.kind == UiItem::Kind::Text ? "text" : "slider";
        out.push_back(item.component->gameObject().name() + ":" + kind);
    }
    return out;
}

// The default screen is 1280 x 720.
struct UiFrameTest : ::testing::Test {
    Engine engine;
    GameObject& canvas = createCanvas(engine, "Canvas");
};

TEST_F(UiFrameTest, CanvasesBySortingOrderThenHierarchyDepthFirst) {
    GameObject& top = createCanvas(engine, "Top");
    // Over is created before Panel yet is expected last, because the canvas's sorting order
    // outranks creation order.
    top.getComponent<Canvas>()->sortingOrder = 5;
    createUiObject(engine, "Over", top, {0, 0}, {10, 10}).addComponent<Image>();

    GameObject& panel = createUiObject(engine, "Panel", canvas, {0, 0}, {100, 100});
    addText(panel, "title");
    panel.addComponent<Slider>();
    panel.addComponent<Image>();  // added last, still drawn first on its object
    createUiObject(engine, "Child", panel, {0, 0}, {10, 10}).addComponent<Image>();
    createUiObject(engine, "Next", canvas, {0, 0}, {10, 10}).addComponent<Image>();
    // Deactivating Hidden also drops UnderHidden, which is not switched off itself, so neither
    // appears in the expected list.
    GameObject& hidden = createUiObject(engine, "Hidden", canvas, {0, 0}, {10, 10});
    hidden.addComponent<Image>();
    createUiObject(engine, "UnderHidden", hidden, {0, 0}, {10, 10}).addComponent<Image>();
    hidden.setActive(false);
    engine.step(0.02f);

    // Panel's components were added as text, slider, image but come out as image, slider, text.
    // Child then precedes Next, since a subtree is finished before the next sibling starts.
    EXPECT_EQ(names(collectUi(engine)),
              (std::vector<std::string>{"Panel:image", "Panel:slider", "Panel:text", "Child:image", "Next:image",
                                        "Over:image"}));
}

TEST_F(UiFrameTest, ScrollViewsClipTheirContentAndNestedViewsIntersect) {
    GameObject& outer = createUiObject(engine, "Outer", canvas, {0, 0}, {200, 100});
    outer.addComponent<ScrollRect>();
    outer.addComponent<Image>();  // the view itself is not clipped by itself
    GameObject& inner = createUiObject(engine, "Inner", outer, {50, 0}, {200, 60});
    inner.addComponent<ScrollRect>();
    // This item sits inside both views and so carries their combined clip. Inner has no picture of
    // its own, which leaves two items in the frame.
    createUiObject(engine, "Item", inner, {0, 0}, {300, 300}).addComponent<Image>();
    engine.step(0.02f);

    const UiFrame frame = collectUi(engine);
    ASSERT_EQ(frame.items.size(), 2u);
    EXPECT_FALSE(frame.items[0].clip.has_value());
    ASSERT_TRUE(frame.items[1].clip.has_value());
    const PixelRect clip = *frame.items[1].clip;
    // Outer spans x 540..740, y 310..410; inner x 590..790, y 330..390.
    EXPECT_FLOAT_EQ(clip.x, 590);
    // Inner runs 50 pixels past Outer's right edge, so the shared width is 740 - 590 = 150. The
    // height stays 60 because Inner's y range lies wholly within Outer's.
    EXPECT_FLOAT_EQ(clip.width, 150);
    EXPECT_FLOAT_EQ(clip.y, 330);
    EXPECT_FLOAT_EQ(clip.height, 60);
    ASSERT_EQ(frame.scrollRects.size(), 2u);
    // (600, 350) is in both views and the nested one wins; x 550 lies left of Inner's 590, which
    // leaves Outer.
    EXPECT_EQ(topmostScrollRect(frame, {600, 350}), inner.getComponent<ScrollRect>());
    EXPECT_EQ(topmostScrollRect(frame, {550, 350}), outer.getComponent<ScrollRect>());
    EXPECT_EQ(topmostScrollRect(frame, {10, 10}), nullptr);
}

TEST_F(UiFrameTest, ButtonsAreHitTopmostFirstWithinTheirClip) {
    Button& under = createButton(engine, "Under", canvas, {0, 0}, {200, 100}, "U");
    Button& over = createButton(engine, "Over", canvas, {50, 0}, {200, 100}, "O");
    // An offset of -200 from the screen centre puts the view at y 360 - 200 = 160, spanning 135 to
    // 185, while the button inside it spans 60 to 260. So y 220 is on the button but clipped away.
    GameObject& view = createUiObject(engine, "View", canvas, {0, -200}, {100, 50});
    view.addComponent<ScrollRect>();
    Button& clipped = createButton(engine, "Clipped", view, {0, 0}, {100, 200}, "C");
    Button& off = createButton(engine, "Off", canvas, {-400, 0}, {100, 100}, "X");
    off.interactable = false;
    engine.step(0.02f);

    const UiFrame frame = collectUi(engine);
    // Under spans x 540 to 740 and Over 590 to 790, so 560 is on the first alone and 700 on both.
    EXPECT_EQ(topmostButton(frame, {560, 360}), &under);  // only the lower one there
    EXPECT_EQ(topmostButton(frame, {700, 360}), &over);   // both: the later one is on top
    EXPECT_EQ(topmostButton(frame, {640, 160}), &clipped);
    EXPECT_EQ(topmostButton(frame, {640, 220}), nullptr);  // on the button but outside the view
    EXPECT_EQ(topmostButton(frame, {240, 360}), nullptr);  // not interactable
    // Each button's picture knows its button, the labels do not.
    for (const UiItem& item : frame.items) {
        if (item.kind == UiItem::Kind::Image)
            EXPECT_NE(item.button, nullptr) << item.component->gameObject().name();
        else
            EXPECT_EQ(item.button, nullptr);
    }
}

// The collector keeps its frame between calls: each call shows the UI as it is now, with
// nothing left over from the last; a picture shared by two buttons belongs to the later one.
TEST_F(UiFrameTest, ACollectorReusedAcrossFramesShowsOnlyTheCurrentUi) {
    Button& first = createButton(engine, "First", canvas, {0, 0}, {200, 100}, "1");
    Button& second = createButton(engine, "Second", canvas, {0, -150}, {200, 100}, "2");
    // First's picture is drawn first and is now claimed by both buttons, so front().button below
    // shows which claim wins.
    second.targetGraphic = first.targetGraphic;
    GameObject& panel = createUiObject(engine, "Panel", canvas, {0, 200}, {100, 100});
    panel.addComponent<Image>();
    engine.step(0.02f);

    UiCollector collector;
    // The collector reuses this frame, so everything needed from it is checked before collect()
    // runs again.
    const UiFrame& frame = collector.collect(engine);
    EXPECT_EQ(names(frame), names(collectUi(engine)));
    EXPECT_EQ(frame.buttons.size(), 2u);
    ASSERT_FALSE(frame.items.empty());
    EXPECT_EQ(frame.items.front().button, &second);

    panel.setActive(false);
    second.gameObject().setActive(false);
    engine.step(0.02f);
    const UiFrame& again = collector.collect(engine);
    // A fresh collectUi() serves as the reference: leftovers from the first call would make the
    // two lists differ.
    EXPECT_EQ(names(again), names(collectUi(engine)));
    EXPECT_EQ(again.buttons.size(), 1u);
    for (const UiItem& item : again.items) EXPECT_NE(item.component->gameObject().name(), "Panel");
}

TEST_F(UiFrameTest, ScaledElementsReportTheirScale) {
    GameObject& parent = createUiObject(engine, "Parent", canvas, {0, 0}, {100, 100});
    // The scale is set on the parent and the label inherits it: a width of 50 becomes 50 * 2 = 100
    // pixels, and the item carries the factor 2 alongside its already scaled rect.
    parent.transform().setLocalScale({2, 2, 1});
    createUiObject(engine, "Label", parent, {0, 0}, {50, 20}).addComponent<Text>();
    engine.step(0.02f);
    const UiFrame frame = collectUi(engine);
    ASSERT_EQ(frame.items.size(), 1u);
    EXPECT_FLOAT_EQ(frame.items[0].scale, 2);
    EXPECT_FLOAT_EQ(frame.items[0].rect.width, 100);
}

TEST(UiFrameGeometry, IntersectAndContains) {
    const PixelRect a{0, 0, 10, 10};
    // On x, 0..10 meets 5..15 in 5..10, width 5; on y, 0..10 meets 6..16 in 6..10, height 4.
    const PixelRect overlap = intersect(a, {5, 6, 10, 10});
    EXPECT_FLOAT_EQ(overlap.x, 5);
    EXPECT_FLOAT_EQ(overlap.y, 6);
    EXPECT_FLOAT_EQ(overlap.width, 5);
    EXPECT_FLOAT_EQ(overlap.height, 4);
    // Rectangles that do not meet give a size of exactly zero, where a plain subtraction of edges
    // would give 10 - 20 = -10.
    const PixelRect apart = intersect(a, {20, 20, 5, 5});
    EXPECT_EQ(apart.width, 0);
    EXPECT_EQ(apart.height, 0);
    EXPECT_TRUE(contains(a, {0, 0}));
    EXPECT_TRUE(contains(a, {10, 10}));  // edges count
    EXPECT_FALSE(contains(a, {10.01f, 5}));
}

}  // namespace
}  // namespace frontend
