// Image native size from its sprite's texture.
#include "platform/ui/image.hpp"

#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/ui/rect_transform.hpp"

using namespace platform;

TEST(ImageTest, NativeSizeTakesTheTextureSize) {
    Engine engine;
    GameObject& g = engine.createObject("icon");
    auto& rt = g.addComponent<RectTransform>();
    auto& image = g.addComponent<Image>();

    LogCapture capture;
    image.setNativeSize();  // no sprite yet: unchanged
    // 100 x 100 is the size the RectTransform starts with. Without a sprite the call logs one
    // warning and leaves that size alone.
    EXPECT_EQ(rt.sizeDelta, Vec2(100, 100));
    EXPECT_EQ(capture.count(LogLevel::Warning), 1u);

    auto texture = std::make_shared<Texture>();
    texture->width = 64;
    texture->height = 32;
    image.sprite = std::make_shared<Sprite>(Sprite{"icon", texture});
    image.setNativeSize();
    EXPECT_EQ(rt.sizeDelta, Vec2(64, 32));
}

// This sprite has no texture yet, only a function that makes one. Asking for the native size has
// to run that function first; otherwise there would be no 48 x 24 to read.
TEST(ImageTest, NativeSizeDrawsALazySprite) {
    Engine engine;
    GameObject& g = engine.createObject("picture");
    auto& rt = g.addComponent<RectTransform>();
    auto& image = g.addComponent<Image>();
    image.sprite = std::make_shared<Sprite>(Sprite{"picture", nullptr, [] { return makeSolidTexture("picture", 48, 24, Color{}); }});
    image.setNativeSize();
    EXPECT_EQ(rt.sizeDelta, Vec2(48, 24));
}
