// Scrolling content through a viewport: clamped edges, elastic return, scroll position.
#include "platform/ui/scroll_rect.hpp"

#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/ui/ui_builder.hpp"

using namespace platform;

namespace {

// A 200 x 100 viewport with a 200 x 400 content whose top starts at the viewport's top.
struct ScrollRectTest : ::testing::Test {
    Engine engine;
    GameObject& canvas = createCanvas(engine, "Canvas");
    GameObject& view = createUiObject(engine, "View", canvas, {0, 0}, {200, 100});
    ScrollRect& scroll = view.addComponent<ScrollRect>();
    RectTransform& content = *createUiObject(engine, "Content", view, {0, 0}, {200, 400}).getComponent<RectTransform>();
    void SetUp() override {
        content.anchorMin = content.anchorMax = {0.5f, 1};
        content.pivot = {0.5f, 1};
        scroll.content = content;
        scroll.horizontal = false;
        engine.step(0.02f);
    }
};

}  // namespace

TEST_F(ScrollRectTest, ClampedStopsAtTheEdges) {
    scroll.movementType = ScrollRect::MovementType::Clamped;
    EXPECT_EQ(scroll.normalizedPosition().y, 1.0f);  // top edges together
    scroll.scrollBy({30, 120});  // up: shows lower items; horizontal is off
    EXPECT_EQ(content.anchoredPosition, Vec2(0, 120));
    EXPECT_FLOAT_EQ(scroll.normalizedPosition().y, 0.6f);
    scroll.scrollBy({0, 500});
    EXPECT_EQ(content.anchoredPosition.y, 300);  // bottom edges together
    EXPECT_EQ(scroll.normalizedPosition().y, 0.0f);
    scroll.scrollBy({0, -1000});
    EXPECT_EQ(content.anchoredPosition.y, 0);
}

TEST_F(ScrollRectTest, ElasticEasesBackAfterTheDrag) {
    scroll.scrollBy({0, -50});  // pulled down past the top
    engine.step(0.02f);         // the dragging frame holds it there
    EXPECT_EQ(content.anchoredPosition.y, -50);
    float previous = -50;
    for (int i = 0; i < 5; ++i) {
        engine.step(0.02f);
        EXPECT_GT(content.anchoredPosition.y, previous);
        EXPECT_LE(content.anchoredPosition.y, 0);
        previous = content.anchoredPosition.y;
    }
    for (int i = 0; i < 100; ++i) engine.step(0.02f);
    float settled = content.anchoredPosition.y;
    EXPECT_NEAR(settled, 0, 1e-3f);  // back at the top, to screen-pixel rounding
    engine.step(0.02f);
    EXPECT_EQ(content.anchoredPosition.y, settled);
}

TEST_F(ScrollRectTest, UnrestrictedStaysWhereDragged) {
    scroll.movementType = ScrollRect::MovementType::Unrestricted;
    scroll.scrollBy({0, -50});
    for (int i = 0; i < 20; ++i) engine.step(0.02f);
    EXPECT_EQ(content.anchoredPosition.y, -50);
}
