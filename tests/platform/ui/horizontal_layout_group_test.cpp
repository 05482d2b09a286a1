// A row of child elements: order, spacing, padding, skipped children and the fitted width.
#include "platform/ui/horizontal_layout_group.hpp"

#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/ui_builder.hpp"

using namespace platform;

namespace {

// The strip starts only 10 wide, so any larger width seen later comes from the layout.
struct HorizontalLayoutGroupTest : ::testing::Test {
    Engine engine;
    GameObject& canvas = createCanvas(engine, "Canvas");
    GameObject& view = createUiObject(engine, "View", canvas, {0, 0}, {300, 100});
    GameObject& strip = createUiObject(engine, "Strip", view, {0, 0}, {10, 100});
    HorizontalLayoutGroup& row = strip.addComponent<HorizontalLayoutGroup>();

    // The children start at an arbitrary offset of (123, 45), so a child the layout failed to
    // place would show up in the position checks.
    RectTransform& addChild(const char* name, float width, Vec2 pivot = Vec2(0.5f)) {
        auto& rect = *createUiObject(engine, name, strip, {123, 45}, {width, 40}).getComponent<RectTransform>();
        rect.pivot = pivot;
        return rect;
    }
    // Measures from the strip's left edge in screen units, which keeps the result independent of
    // where the strip itself sits and of the child's pivot.
    float left(const RectTransform& r) const { return r.screenRect().x - strip.getComponent<RectTransform>()->screenRect().x; }
};

}  // namespace

TEST_F(HorizontalLayoutGroupTest, ChildrenSitLeftToRightWithSpacingAndPaddingAndTheWidthFits) {
    row.padding = {5, 7, 4, 2};
    row.spacing = 10;
    RectTransform& a = addChild("a", 100);
    RectTransform& b = addChild("b", 50, {0, 1});  // the pivot does not move the box
    GameObject& hidden = createUiObject(engine, "hidden", strip, {0, 0}, {500, 40});
    hidden.setActive(false);
    // An object without a RectTransform takes neither width nor spacing.
    engine.createObject("not ui", &strip);
    RectTransform& c = addChild("c", 80);

    // The total is 262. Two gaps separate the three children that count; the inactive one adds no
    // gap either.
    EXPECT_FLOAT_EQ(row.layout(), 5 + 100 + 10 + 50 + 10 + 80 + 7);
    EXPECT_FLOAT_EQ(strip.getComponent<RectTransform>()->rect().width, 262);
    EXPECT_NEAR(left(a), 5, 1e-3f);
    // 5 + 100 + 10 = 115, and the next child follows at 115 + 50 + 10 = 175.
    EXPECT_NEAR(left(b), 115, 1e-3f);
    EXPECT_NEAR(left(c), 175, 1e-3f);
    // With 4 above and 2 below in a height of 100, the free band runs from 2 to 96. Its middle is
    // 49, one below the strip's centre.
    EXPECT_FLOAT_EQ(a.anchoredPosition.y, -1);  // centred between the paddings

    row.fitWidth = false;
    hidden.setActive(true);
    // The shown child adds its 500 and one more gap of 10 to the 262. The needed width is still
    // returned when it is not applied.
    EXPECT_FLOAT_EQ(row.layout(), 772);
    EXPECT_FLOAT_EQ(strip.getComponent<RectTransform>()->rect().width, 262);  // left alone
}

TEST_F(HorizontalLayoutGroupTest, EveryFrameTheRowFollowsItsChildrenSoAScrollViewSeesTheRealStrip) {
    auto& rect = *strip.getComponent<RectTransform>();
    // With anchor and pivot on the left edge the strip grows to the right only, and x = 0 means
    // that both left edges meet.
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0.5f};
    rect.anchoredPosition = {0, 0};
    auto& scroll = view.addComponent<ScrollRect>();
    scroll.content = rect;
    scroll.vertical = false;
    scroll.movementType = ScrollRect::MovementType::Clamped;
    for (int i = 0; i < 4; ++i) addChild("card", 200);
    // The frame has to come before the scrolling, as the strip is still 10 wide until the row has
    // been laid out.
    engine.step(0.02f);
    EXPECT_FLOAT_EQ(rect.rect().width, 800);
    scroll.scrollBy({-10000, 0});
    // The strip is 800 wide in a view of 300, so it can move at most 500 to the left.
    EXPECT_NEAR(rect.anchoredPosition.x, -500, 1e-3f);  // the strip's right edge at the view's
    // Another layout pass must keep the scrolled position while it sets the width again.
    engine.step(0.02f);
    EXPECT_NEAR(rect.anchoredPosition.x, -500, 1e-3f);
    EXPECT_FLOAT_EQ(scroll.normalizedPosition().x, 1);
}
