// The shared UI pieces: where they sit on upright and sideways screens, and what a press does.
#include "scenes/ui_pieces.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_builder.hpp"

using namespace platform;
namespace ui = scenes::ui;

namespace {

using Rect = RectTransform::Rect;

Rect rectOf(GameObject& g) { return g.getComponent<RectTransform>()->screenRect(); }

// Touching edges count as inside, and the hundredth of a pixel absorbs rounding from canvas
// scaling. The rectangle's x and y are its left and bottom edges, since y grows upwards.
bool inside(const Rect& in, const Rect& out) {
    const float e = 0.01f;
    return in.x >= out.x - e && in.y >= out.y - e && in.x + in.width <= out.x + out.width + e &&
           in.y + in.height <= out.y + out.height + e;
}

// Each test runs once per screen size given at the end of the file. The canvas keeps one reference
// size for all of them, so positions given in canvas units have to be scaled before they are
// compared with screen pixels.
struct UiPiecesTest : ::testing::TestWithParam<Vec2> {
    Engine engine;
    GameObject* canvas = nullptr;
    void SetUp() override {
        engine.screen().width = int(GetParam().x);
        engine.screen().height = int(GetParam().y);
        canvas = &createCanvas(engine, "Canvas");
        auto* c = canvas->getComponent<Canvas>();
        c->referenceResolution = {720, 1280};
        c->matchShorterSide = true;
    }
};

}  // namespace

TEST_P(UiPiecesTest, ButtonRunsItsWorkThenTheTapAndKeepsItsLabelInside) {
    // Both callbacks append here, so the list shows their order as well as that each ran exactly
    // once.
    std::vector<std::string> calls;
    ui::Style style;
    style.tap = [&] { calls.push_back("tap"); };
    // The offset is to the button's centre: its right edge lies 150 - 130 = 20 units from the
    // corner and its bottom edge 80 - 50 = 30 units above it. The long caption forces the label to
    // deal with text wider than the button.
    Button& b = ui::button(engine, *canvas, "Play", {ui::kBottomRight, {-150, 80}, {260, 100}},
                           "A LABEL FAR TOO LONG FOR ITS BUTTON", [&] { calls.push_back("work"); }, style, 40);
    b.press();
    EXPECT_EQ(calls, (std::vector<std::string>{"work", "tap"}));

    Text* t = ui::buttonLabel(b);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->shrinkToFit);
    // Shrinking leaves the requested size in place; 40 stays the upper size and not the fitted
    // one.
    EXPECT_EQ(t->fontSize, 40);
    const Rect button = rectOf(b.gameObject()), text = rectOf(t->gameObject());
    EXPECT_TRUE(inside(text, button));
    EXPECT_LT(text.width, button.width) << "the label keeps a margin";
    // Pinned to the bottom-right corner: the same distance from it on any screen.
    const float scale = canvas->getComponent<Canvas>()->scaleFactor(GetParam());
    // Uses the canvas's own scale factor, so the 20 units hold on both screens.
    EXPECT_NEAR(GetParam().x - (button.x + button.width), 20 * scale, 0.01f);
    EXPECT_NEAR(button.y, 30 * scale, 0.01f);
}

TEST_P(UiPiecesTest, DialogCoversTheScreenAndCentresItsBox) {
    ui::Dialog d = ui::dialog(engine, *canvas, "NotEnough", {520, 300}, "NOT ENOUGH COINS", ui::Style{});
    const Rect screen{0, 0, GetParam().x, GetParam().y};
    const Rect root = rectOf(d.root), box = rectOf(d.box);
    EXPECT_NEAR(root.width, screen.width, 0.01f);
    EXPECT_NEAR(root.height, screen.height, 0.01f);
    EXPECT_NE(d.root.getComponent<Button>(), nullptr) << "the backdrop takes the taps behind it";
    EXPECT_NEAR(box.x + box.width / 2, screen.width / 2, 0.01f);
    EXPECT_NEAR(box.y + box.height / 2, screen.height / 2, 0.01f);
    // The title is found by a name built from the dialog's name, so renaming that part breaks this
    // lookup.
    GameObject* title = engine.find("NotEnoughBoxTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(inside(rectOf(*title), box));
}

TEST_P(UiPiecesTest, CounterKeepsIconAndNumberInItsBox) {
    ui::Counter c = ui::counter(engine, *canvas, "Coins", {ui::kTopRight, {-110, -60}, {190, 64}}, Color{1, 0.8f, 0, 1},
                                ui::Style{});
    const Rect box = rectOf(c.box), icon = rectOf(c.icon.gameObject()), value = rectOf(c.value.gameObject());
    EXPECT_TRUE(inside(icon, box));
    EXPECT_TRUE(inside(value, box));
    // Compares the icon's right edge with the number's left edge; they may touch but not overlap.
    EXPECT_LE(icon.x + icon.width, value.x) << "the number stands right of its icon";
}

TEST_P(UiPiecesTest, StripArrowsSitOutsideTheViewAndScrollItsContent) {
    for (bool horizontal : {true, false}) {
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        const std::string name = horizontal ? "Cards" : "Levels";
        ui::Strip s = ui::scrollStrip(engine, *canvas, name, {ui::kCentre, {0, 0}, {500, 300}}, horizontal,
                                      Color{1, 1, 1, 0.2f});
        // Larger than the 500 by 300 view on both axes, which leaves 1500 and 1700 units of
        // travel, well over one 300-unit step.
        s.content.sizeDelta = {2000, 2000};
        ui::stripArrows(engine, s, name, {60, 60}, 300, ui::Style{});
        GameObject* back = engine.find(name + "Back");
        GameObject* forward = engine.find(name + "Forward");
        ASSERT_TRUE(back && forward);
        const Rect view = rectOf(s.view), b = rectOf(*back), f = rectOf(*forward);
        // Back is left of a horizontal strip and above a vertical one; forward is on the opposite
        // side. Since y grows upwards, above means a larger y.
        if (horizontal) {
            EXPECT_LE(b.x + b.width, view.x);
            EXPECT_GE(f.x, view.x + view.width);
        } else {
            EXPECT_GE(b.y, view.y + view.height);
            EXPECT_LE(f.y + f.height, view.y);
        }
        const Vec2 before = s.content.anchoredPosition;
        forward->getComponent<Button>()->press();
        const Vec2 moved = s.content.anchoredPosition - before;
        // The content moves against the reading direction: left by 300 to show cards further
        // right, or up by 300 to show levels further down.
        EXPECT_EQ(moved, horizontal ? Vec2(-300, 0) : Vec2(0, 300)) << "forward brings the later items in";
        back->getComponent<Button>()->press();
        // The two steps must cancel exactly, so repeated presses cannot make the strip drift.
        EXPECT_EQ(s.content.anchoredPosition, before);
    }
}

// One screen equals the reference size and the other is sideways, where canvas units and pixels
// differ.
INSTANTIATE_TEST_SUITE_P(Screens, UiPiecesTest, ::testing::Values(Vec2(720, 1280), Vec2(2340, 1080)),
                         [](const ::testing::TestParamInfo<Vec2>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the size is written like 720x1280.
                             return std::to_string(int(info.param.x)) + "x" + std::to_string(int(info.param.y));
                         });
