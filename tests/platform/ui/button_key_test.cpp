// A key that presses a button: once per press, only while the button can be used.
#include "platform/ui/button_key.hpp"

#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/core/input.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/ui_builder.hpp"

using namespace platform;

TEST(ButtonKeyTest, ThePressedKeyTapsAUsableButtonOnce) {
    Engine engine;
    GameObject& canvas = createCanvas(engine, "Canvas");
    Button& back = createButton(engine, "Back", canvas, {0, 0}, {200, 80}, "BACK");
    back.gameObject().addComponent<ButtonKey>();
    int clicks = 0;
    back.onClick.addListener([&] { ++clicks; });
    engine.step(0.02f);

    engine.input().pressButton("Submit");  // another key
    engine.step(0.02f);
    EXPECT_EQ(clicks, 0);
    engine.input().pressButton("Cancel");
    engine.step(0.02f);
    engine.step(0.02f);  // the press lasts one frame
    EXPECT_EQ(clicks, 1);

    back.interactable = false;
    engine.input().pressButton("Cancel");
    engine.step(0.02f);
    EXPECT_EQ(clicks, 1);
}
