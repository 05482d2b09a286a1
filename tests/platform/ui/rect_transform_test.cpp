// Anchored layout: corner offsets and screen rectangles through nested parents.
#include "platform/ui/rect_transform.hpp"

#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/screen.hpp"

#include <cmath>
#include "platform/ui/ui_builder.hpp"

using namespace platform;

namespace {

struct RectTransformTest : ::testing::Test {
    Engine engine;
    GameObject& canvas = createCanvas(engine, "Canvas");
    // The tests change anchors and pivot after this call, and the rectangles are read without an
    // engine step, so they have to be worked out from the current fields.
    RectTransform& make(GameObject& parent, Vec2 pos, Vec2 size) {
        return *createUiObject(engine, "el", parent, pos, size).getComponent<RectTransform>();
    }
};

// The x and y are the lower-left corner, with y growing upwards. A failure is reported at the
// lines in here, not at the caller's.
void expectRect(RectTransform::Rect r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

}  // namespace

TEST_F(RectTransformTest, CanvasCoversTheScreenAndFollowsItsSize) {
    auto* rt = canvas.getComponent<RectTransform>();
    expectRect(rt->screenRect(), 0, 0, 1280, 720);
    // No frame runs between the change and the next read, so the canvas must take the screen size
    // at the time of the call.
    engine.screen().width = 800;
    engine.screen().height = 600;
    expectRect(rt->screenRect(), 0, 0, 800, 600);
}

TEST_F(RectTransformTest, StretchAnchorsInsetByOffsets) {
    auto& rt = make(canvas, {0, 0}, {0, 0});
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    // With the anchors on the parent's corners, the offsets are distances from those corners: 10 +
    // 30 comes off the width and 20 + 40 off the height.
    rt.setOffsetMin({10, 20});
    rt.setOffsetMax({-30, -40});
    expectRect(rt.screenRect(), 10, 20, 1280 - 40, 720 - 60);
    // Unlike screenRect, rect is measured from the element's own pivot. That pivot is in the
    // middle here, so the corner is at minus half the size.
    expectRect(rt.rect(), -(1240 / 2.0f), -(660 / 2.0f), 1240, 660);

    // Anchored to the top edge, full width, 100 high, hanging 5 below the top.
    auto& bar = make(canvas, {0, -5}, {0, 100});
    bar.anchorMin = {0, 1};
    bar.anchorMax = {1, 1};
    bar.pivot = {0.5f, 1};
    // The top edge is at 720 - 5 = 715, and the height of 100 puts the lower edge at 615.
    expectRect(bar.screenRect(), 0, 720 - 105, 1280, 100);
}

TEST_F(RectTransformTest, NestedCenteredRectsAddUp) {
    auto& panel = make(canvas, {100, 50}, {400, 300});  // centre at (740, 410)
    auto& inner = make(panel.gameObject(), {-20, 10}, {40, 60});
    expectRect(panel.screenRect(), 540, 260, 400, 300);
    // The inner centre is (740 - 20, 410 + 10) = (720, 420), and half of 40 x 60 comes off for the
    // corner: (700, 390).
    expectRect(inner.screenRect(), 740 - 20 - 20, 410 + 10 - 30, 40, 60);
    EXPECT_TRUE(inner.containsScreenPoint({700, 390}));  // lower-left corner
    EXPECT_TRUE(inner.containsScreenPoint({720, 420}));
    // The right edge is at 700 + 40 = 740, so this point is one unit outside.
    EXPECT_FALSE(inner.containsScreenPoint({741, 420}));

    // A corner anchor with a corner pivot: the inner rect's lower-left corner sits at the
    // panel's lower-left corner plus anchoredPosition.
    inner.anchorMin = inner.anchorMax = Vec2(0);
    inner.pivot = Vec2(0);
    expectRect(inner.screenRect(), 540 - 20, 260 + 10, 40, 60);

    // Scale works about the pivot.
    panel.transform().setLocalScale({2, 2, 1});
    // The pivot stays at (740, 410) while the half sizes double to 400 and 300, which puts the
    // corner at (340, 110).
    expectRect(panel.screenRect(), 340, 110, 800, 600);
}

TEST_F(RectTransformTest, OffsetsFollowThePivotRelations) {
    struct Case {
        Vec2 pivot, pos, size;
    };
    for (Case c : {Case{{0.5f, 0.5f}, {10, 20}, {100, 50}}, Case{{0, 1}, {-5, 7}, {30, 40}},
                   Case{{0.25f, 0.8f}, {0, 0}, {64, 32}}}) {
        RectTransform& rt = make(canvas, c.pos, c.size);
        rt.pivot = c.pivot;
        // Second case: pivot (0, 1), position (-5, 7), size 30 x 40. The lower-left offset is (-5,
        // 7 - 40) = (-5, -33) and the upper-right one (-5 + 30, 7) = (25, 7).
        EXPECT_EQ(rt.offsetMin(), c.pos - c.size * c.pivot);
        EXPECT_EQ(rt.offsetMax(), c.pos + c.size * (Vec2(1) - c.pivot));
        EXPECT_EQ(rt.offsetMax() - rt.offsetMin(), c.size);

        Vec2 keepMax = rt.offsetMax();
        // Setting one corner has to change both size and position, or the opposite corner would
        // move. In the first case the corners are (-40, -5) and (60, 45), so the size becomes 68 x
        // 54.
        rt.setOffsetMin({-8, -9});
        EXPECT_NEAR(rt.offsetMin().x, -8, 1e-4f);
        EXPECT_NEAR(rt.offsetMin().y, -9, 1e-4f);
        EXPECT_NEAR(rt.offsetMax().x, keepMax.x, 1e-4f);
        EXPECT_NEAR(rt.offsetMax().y, keepMax.y, 1e-4f);

        Vec2 keepMin = rt.offsetMin();
        rt.setOffsetMax({50, 60});
        EXPECT_NEAR(rt.offsetMax().x, 50, 1e-4f);
        EXPECT_NEAR(rt.offsetMax().y, 60, 1e-4f);
        EXPECT_NEAR(rt.offsetMin().x, keepMin.x, 1e-4f);
        EXPECT_NEAR(rt.offsetMin().y, keepMin.y, 1e-4f);
    }
}

TEST_F(RectTransformTest, SizeWithCurrentAnchorsAccountsForTheStretch) {
    auto& rt = make(canvas, {0, 0}, {0, 0});
    rt.anchorMin = {0.25f, 0.5f};
    rt.anchorMax = {0.75f, 0.5f};
    rt.setSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    rt.setSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 30);
    // The anchors span half of 1280, which is 640, and sizeDelta is added to that span: -540 gives
    // a width of 100. Vertically the anchors coincide, so there the size is sizeDelta itself.
    EXPECT_FLOAT_EQ(rt.sizeDelta.x, 100 - 640);
    EXPECT_FLOAT_EQ(rt.rect().width, 100);
    EXPECT_FLOAT_EQ(rt.rect().height, 30);
}

TEST_F(RectTransformTest, ScaledCanvasLaysOutAtItsReferenceSizeAndDrawsAtTheScreens) {
    // Designed at 1280 x 720: a label 280 above the centre, 300 x 110.
    RectTransform& label = make(canvas, {0, 280}, {300, 110});
    // The factor is the expected number of screen pixels for each canvas unit.
    struct Case {
        int width, height;
        float match;
        float factor;
    } cases[] = {
        {1280, 720, 0.5f, 1.0f},  // the reference size itself
        {640, 360, 0.5f, 0.5f},   // half the size in both directions
        {1280, 1440, 0.0f, 1.0f}, // twice as high, following the width
        {1280, 1440, 1.0f, 2.0f}, // ... or the height
        {1280, 1440, 0.5f, std::sqrt(2.0f)},  // halfway, in log space
    };
    for (const Case& c : cases) {
        engine.screen().width = c.width;
        engine.screen().height = c.height;
        canvas.getComponent<Canvas>()->matchWidthOrHeight = c.match;
        const float f = c.factor;
        // The label's lower edge is 280 - 55 = 225 units above the centre. At 640 x 360 with
        // factor 0.5 that gives x = 320 - 75 = 245 and y = 180 + 112.5 = 292.5, with a size of 150
        // x 55.
        expectRect(label.screenRect(), c.width / 2.0f - 150 * f, c.height / 2.0f + (280 - 55) * f, 300 * f, 110 * f);
    }
    // Following the shorter side: the same sizes held upright or turned, scaled by it.
    canvas.getComponent<Canvas>()->matchShorterSide = true;
    // The factor is the shorter screen side over the shorter reference side, for example 1080 /
    // 720 = 1.5 for both 1080 x 2340 and 2560 x 1080.
    for (const Case& c : {Case{720, 1280, 0, 1.0f}, Case{1280, 720, 0, 1.0f}, Case{1080, 2340, 0, 1.5f},
                          Case{2560, 1080, 0, 1.5f}}) {
        engine.screen().width = c.width;
        engine.screen().height = c.height;
        const float f = c.factor;
        expectRect(label.screenRect(), c.width / 2.0f - 150 * f, c.height / 2.0f + (280 - 55) * f, 300 * f, 110 * f);
    }
    canvas.getComponent<Canvas>()->matchShorterSide = false;
    // Without a reference size one unit is one pixel.
    canvas.getComponent<Canvas>()->referenceResolution = Vec2(0.0f);
    engine.screen().width = 640;
    engine.screen().height = 360;
    // At factor 1 the lower edge is at 405, above the 360-high screen. The rectangle is reported
    // as it is and not cut to the screen.
    expectRect(label.screenRect(), 320 - 150, 180 + 225, 300, 110);
}
