// A sprite with a drawer makes its texture on first use, once, and then behaves like any other.
#include "platform/rendering/sprite.hpp"

#include <gtest/gtest.h>

using namespace platform;

TEST(SpriteTest, DrawerRunsOnceOnFirstUse) {
    int draws = 0;
    auto sprite = std::make_shared<const Sprite>(Sprite{"late", nullptr, [&draws] {
                                                            ++draws;
                                                            return makeSolidTexture("late", 4, 2, Color{1, 0, 0, 1});
                                                        }});
    EXPECT_EQ(draws, 0);
    EXPECT_EQ(sprite->texture, nullptr);  // nothing drawn until asked

    const std::shared_ptr<const Texture> first = sprite->image();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width, 4);
    EXPECT_EQ(first->rgba.size(), 4u * 2u * 4u);
    EXPECT_EQ(sprite->image(), first);  // the same texture object, not a second drawing
    EXPECT_EQ(sprite->texture, first);
    EXPECT_EQ(draws, 1);
}

TEST(SpriteTest, TextureGivenUpFrontWinsAndNoneGivesNull) {
    auto given = std::make_shared<const Texture>(makeSolidTexture("given", 2, 2, Color{0, 1, 0, 1}));
    int draws = 0;
    const Sprite both{"both", given, [&draws] {
                          ++draws;
                          return Texture{};
                      }};
    EXPECT_EQ(both.image(), given);
    EXPECT_EQ(draws, 0);
    EXPECT_EQ((Sprite{"empty", nullptr}).image(), nullptr);
}
