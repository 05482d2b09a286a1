// Buttons: when a tap counts, what they show, and the builder's button tree.
#include "platform/ui/button.hpp"

#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_builder.hpp"

using namespace platform;

namespace {

// SetUp adds the counting listener before each test, so onClick already holds one listener when a
// test body starts.
struct ButtonTest : ::testing::Test {
    Engine engine;
    GameObject& canvas = createCanvas(engine, "Canvas");
    Button& button = createButton(engine, "Play", canvas, {0, -100}, {200, 80}, "PLAY");
    int clicks = 0;
    void SetUp() override {
        button.onClick.addListener([this] { ++clicks; });
        engine.step(0.02f);
    }
};

// The sprites need no texture, because the tests compare shared pointers, and so identity rather
// than names.
std::shared_ptr<const Sprite> sprite(const char* name) { return std::make_shared<Sprite>(Sprite{name, nullptr}); }

}  // namespace

TEST_F(ButtonTest, BuilderMakesPictureAndLabel) {
    GameObject& g = button.gameObject();
    ASSERT_NE(g.getComponent<RectTransform>(), nullptr);
    EXPECT_EQ(button.targetGraphic.get(), g.getComponent<Image>());
    ASSERT_EQ(g.transform().childCount(), 1u);
    auto* label = g.transform().child(0)->getComponent<Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "PLAY");
    auto r = label->gameObject().getComponent<RectTransform>()->screenRect();
    EXPECT_FLOAT_EQ(r.width, 200);
    // The screen is 720 high, so its centre is at 360. The button's centre lies 100 below, and
    // half its height of 80 comes off for the lower edge: 220. The label has the same rectangle as
    // its button.
    EXPECT_FLOAT_EQ(r.y, 360 - 100 - 40);
}

TEST_F(ButtonTest, PressCountsOnlyWhenUsable) {
    button.press();
    EXPECT_EQ(clicks, 1);

    button.interactable = false;
    button.press();
    EXPECT_EQ(clicks, 1);
    button.interactable = true;

    // The button's own flags stay untouched here; the refusal has to come from the state of its
    // ancestor.
    canvas.setActive(false);  // inactive through a parent
    button.press();
    EXPECT_EQ(clicks, 1);
    canvas.setActive(true);

    button.setEnabled(false);
    button.press();
    EXPECT_EQ(clicks, 1);
    button.setEnabled(true);

    // A count of exactly 2 also shows that the three refused presses were dropped and not kept for
    // later.
    button.press();
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, ListenersAddedDuringAClickRunFromTheNextClick) {
    int late = 0;
    button.onClick.addListener([&] { button.onClick.addListener([&] { ++late; }); });
    button.press();
    EXPECT_EQ(late, 0);
    // The three are the fixture's counter, the listener that adds, and the one it has just added.
    EXPECT_EQ(button.onClick.listenerCount(), 3u);
    button.press();
    // The second press also adds a fourth listener, which does not run yet, so late is 1 and not
    // 2.
    EXPECT_EQ(late, 1);
    button.onClick.removeAllListeners();
    button.press();
    // The third press finds no listeners, so the counter keeps its value from the first two.
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, SpriteSwapPicksTheStateSprite) {
    auto normal = sprite("normal"), pressed = sprite("pressed"), disabled = sprite("disabled");
    button.targetGraphic->sprite = normal;
    button.spriteState.pressedSprite = pressed;
    button.spriteState.disabledSprite = disabled;

    EXPECT_EQ(button.currentSprite(true), normal);  // ColorTint keeps the picture's sprite
    button.transition = Button::Transition::SpriteSwap;
    EXPECT_EQ(button.currentSprite(false), normal);
    EXPECT_EQ(button.currentSprite(true), pressed);
    button.interactable = false;
    // The disabled state wins over the pressed one, even when the caller passes true.
    EXPECT_EQ(button.currentSprite(true), disabled);
    // A state without a sprite of its own falls back to the picture's normal sprite.
    button.spriteState.disabledSprite = nullptr;
    EXPECT_EQ(button.currentSprite(false), normal);
}

TEST_F(ButtonTest, CopiedButtonShowsItsOwnPicture) {
    GameObject& copy = engine.instantiate(button.gameObject(), &canvas);
    auto* b = copy.getComponent<Button>();
    ASSERT_NE(b, nullptr);
    // The reference must be redirected to the copy's Image. If it still named the original's, the
    // copy would change the wrong picture.
    EXPECT_EQ(b->targetGraphic.get(), copy.getComponent<Image>());
}
