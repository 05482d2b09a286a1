// A held control acts once on going down and every frame while held.
#include "runner/held_control.hpp"

#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_builder.hpp"

using namespace platform;

// Steps a button through held, released and blocked frames, counting both callbacks.
TEST(HeldControlTest, PressOnTheWayDownHoldEveryFrameNothingWhileNotInteractable) {
    Engine engine;
    GameObject& canvas = createCanvas(engine, "Canvas");
    Button& b = createButton(engine, "Jet", canvas, Vec2(0), Vec2(100), "JET");
    auto& c = b.gameObject().addComponent<runner::HeldControl>();
    int presses = 0, holds = 0;
    c.onPress = [&] { ++presses; };
    c.onHold = [&] { ++holds; };
    engine.step(1 / 60.f);
    b.held = true;
    // Three held frames: the press comes on the first, the hold on each of them.
    for (int i = 0; i < 3; ++i) engine.step(1 / 60.f);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(holds, 3);
    b.held = false;
    engine.step(1 / 60.f);
    b.held = true;
    // Going down while blocked gives no press.
    b.interactable = false;
    engine.step(1 / 60.f);
    EXPECT_EQ(presses, 1);
    // The button is still held when it becomes interactable again, and that counts as a new way
    // down, so the second press comes without a release.
    b.interactable = true;
    engine.step(1 / 60.f);
    EXPECT_EQ(presses, 2);
}
