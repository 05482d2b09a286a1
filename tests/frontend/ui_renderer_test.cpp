// Drawing the UI and the overlays into an offscreen framebuffer and reading the pixels back.
#include "frontend/ui_renderer.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/rendering/sprite.hpp"
#include "platform/rendering/texture.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_builder.hpp"
#include "frontend/texture_cache.hpp"
#include "tests/frontend/gl_test_context.hpp"

namespace frontend {
namespace {

using platform::Color;
using platform::GameObject;
using platform::Image;
using platform::Vec2;
using testing::near;

// Each fixture test arranges objects under one canvas, calls draw() and judges the result by the
// pixels read back. draw() steps the engine, clears the target, renders what collectUi() gathers
// and stores the framebuffer in one shared pixel buffer, which at(), lit() and litCentreX() then
// read. Those helpers therefore describe the last draw, and a change to an object shows only after
// another one. Exact colours are checked for flat images, while text is judged by amounts and
// positions of bright pixels, so the tests do not depend on precise glyph shapes.
const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kBlack{0, 0, 0, 1};
const Color kWhite{1, 1, 1, 1};

// Alpha is left out of the message, so two colours that differ only in alpha print the same.
std::string show(Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// The sprite shares ownership of the texture, so the local pointer may go. The size does not
// change the flat colour and matters only where the aspect ratio is kept.
std::shared_ptr<const platform::Sprite> solidSprite(const char* name, Color color, int w = 4, int h = 4) {
    auto texture = std::make_shared<platform::Texture>(platform::makeSolidTexture(name, w, h, color));
    return std::make_shared<platform::Sprite>(platform::Sprite{name, texture});
}

// A 320 x 180 offscreen target, an engine whose screen matches it, and a UI renderer.
// Every draw starts from a black framebuffer. Positions are screen pixels from the bottom left;
// UI objects are placed relative to the screen centre (160, 90).
class UiRendererTest : public ::testing::Test {
protected:
    // The context has to be open before renderer.init(). The screen gets the same 320 x 180 as the
    // target, so that layout positions and framebuffer pixels agree.
    void SetUp() override {
        OPEN_GL_OR_SKIP(ctx, 320, 180);
        engine.screen().width = 320;
        engine.screen().height = 180;
        canvas.getComponent<platform::Canvas>()->referenceResolution = Vec2(0.0f);  // one unit, one pixel
        // A fatal failure here keeps the test body from running, so no test draws with a renderer
        // that failed to start.
        ASSERT_TRUE(renderer.init());
    }

    // The centre is relative to the parent: under a parent centred at x 160, a centre of -50 and a
    // width of 100 cover x 60..160. The returned reference lets a test change the image between
    // draws.
    Image& addImage(GameObject& parent, Vec2 centre, Vec2 size, Color color) {
        Image& image = platform::createUiObject(engine, "Image", parent, centre, size).addComponent<Image>();
        image.color = color;
        return image;
    }
    platform::Text& addLabel(Vec2 centre, Vec2 size, std::string text, float fontSize,
                             platform::Text::Align align = platform::Text::Align::Center) {
        GameObject& g = platform::createUiObject(engine, "Label", canvas, centre, size);
        platform::Text& t = platform::addText(g, std::move(text), fontSize);
        t.alignment = align;
        return t;
    }

    // Pass the button held down and the button under the mouse separately; null means none. The
    // pixels of the previous draw are replaced.
    void draw(const platform::Button* pressed = nullptr, const Overlays& overlays = {},
              const platform::Button* hovered = nullptr) {
        // The step comes first so that objects added or changed since the last draw go through one
        // engine frame before they are collected.
        engine.step(1.0f / 60);
        glBindFramebuffer(GL_FRAMEBUFFER, ctx.framebuffer());
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer.render(collectUi(engine), ctx.width(), ctx.height(), pressed, overlays, hovered);
        // An error raised by the bind, the clear or the rendering fails the test here, before the
        // pixels are judged.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        pixels = ctx.read();
    }
    Color at(int x, int y) const { return ctx.pixel(pixels, x, y); }
    // Pixels in [x0, x1) x [y0, y1) brighter than half grey in any channel.
    int lit(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Color c = at(x, y);
                // The comparison adds 0 or 1. It is strict, so a grey of exactly 0.5 does not
                // count, nor does a white background dimmed to about 0.15.
                n += (c.r > 0.5f || c.g > 0.5f || c.b > 0.5f);
            }
        return n;
    }
    // Subtracts the inside count from the whole screen, so the rectangle must lie within the
    // framebuffer.
    int litOutside(int x0, int y0, int x1, int y1) const {
        return lit(0, 0, ctx.width(), ctx.height()) - lit(x0, y0, x1, y1);
    }
    // Mean x of the lit pixels.
    float litCentreX() const {
        // Only the red channel is looked at, which suits red or white ink; green or blue ink would
        // count as nothing.
        double sum = 0;
        int n = 0;
        for (int y = 0; y < ctx.height(); ++y)
            for (int x = 0; x < ctx.width(); ++x)
                if (at(x, y).r > 0.5f) {
                    sum += x;
                    ++n;
                }
        // With no ink the result is -1, left of every range the alignment test accepts, so a blank
        // frame fails there instead of dividing by zero.
        return n ? float(sum / n) : -1;
    }

    testing::GlTestContext ctx;  // first: outlives the GL objects below
    platform::Engine engine;
    // The initialiser uses the engine, so this member has to stay declared after it.
    GameObject& canvas = platform::createCanvas(engine, "Canvas");
    TextureCache textures;
    // Built from a reference to the cache above, which must be declared first so that it is
    // constructed earlier and destroyed later.
    UiRenderer renderer{textures};
    std::vector<uint8_t> pixels;
};

// The probes sit one to two pixels inside the edges and about two outside, so a rect off by
// several pixels is caught while rounding at the very edge is not tested.
TEST_F(UiRendererTest, PlainImageFillsExactlyItsRect) {
    addImage(canvas, {0, 0}, {100, 60}, kRed);  // x 110..210, y 60..120
    draw();
    for (auto [x, y] : {std::pair{160, 90}, {111, 61}, {208, 118}})
        EXPECT_TRUE(near(at(x, y), kRed)) << x << ", " << y << ": " << show(at(x, y));
    for (auto [x, y] : {std::pair{108, 90}, {212, 90}, {160, 58}, {160, 122}, {0, 0}, {319, 179}})
        EXPECT_TRUE(near(at(x, y), kBlack)) << x << ", " << y << ": " << show(at(x, y));
    // One image costs one draw call; nothing is drawn for the empty canvas around it.
    EXPECT_EQ(renderer.drawCalls(), 1);
}

// The white image is added first and fills the screen, so the later two are drawn over it. Their
// centres land at x 80 and x 240.
TEST_F(UiRendererTest, ColourTintsTheSpriteAndAlphaBlendsOverWhatIsBelow) {
    addImage(canvas, {0, 0}, {320, 180}, kWhite);
    addImage(canvas, {-80, 0}, {60, 60}, {0, 0, 1, 0.5f});  // half-transparent blue
    Image& tinted = addImage(canvas, {80, 0}, {60, 60}, {1, 0, 1, 1});  // magenta over a yellow sprite
    tinted.sprite = solidSprite("yellow", {1, 1, 0, 1});
    draw();
    // Half of blue over half of white: red and green are 0 * 0.5 + 1 * 0.5 = 0.5, and blue is 0.5
    // + 0.5 = 1.
    EXPECT_TRUE(near(at(80, 90), {0.5f, 0.5f, 1, 1})) << show(at(80, 90));
    // The tint multiplies the sprite channel by channel: (1, 0, 1) times (1, 1, 0) leaves (1, 0,
    // 0).
    EXPECT_TRUE(near(at(240, 90), kRed)) << show(at(240, 90));
    EXPECT_TRUE(near(at(160, 90), kWhite)) << show(at(160, 90));
}

TEST_F(UiRendererTest, SpriteKeepsItsOrientation) {
    // 2 x 2 texture: red top-left, green top-right, blue bottom-left, white bottom-right.
    auto texture = std::make_shared<platform::Texture>(platform::makeSolidTexture("quad", 2, 2, kBlack));
    // Texture rows count from the top while screen y counts from the bottom, so row 0 must appear
    // at y 165 and row 1 at y 15. Four different colours expose a flip along either axis.
    platform::setTexturePixel(*texture, 0, 0, kRed);
    platform::setTexturePixel(*texture, 1, 0, kGreen);
    platform::setTexturePixel(*texture, 0, 1, kBlue);
    platform::setTexturePixel(*texture, 1, 1, kWhite);
    addImage(canvas, {0, 0}, {160, 160}, kWhite).sprite =
        std::make_shared<platform::Sprite>(platform::Sprite{"quad", texture});  // x 80..240, y 10..170
    draw();
    // Sampled near the corners, away from the linear blend in the middle.
    EXPECT_TRUE(near(at(85, 165), kRed)) << show(at(85, 165));
    // Each texel covers 80 pixels, with column centres at x 120 and x 200. Mixing happens between
    // those, so 85 and 235 see one column each.
    EXPECT_TRUE(near(at(235, 165), kGreen)) << show(at(235, 165));
    EXPECT_TRUE(near(at(85, 15), kBlue)) << show(at(85, 15));
    EXPECT_TRUE(near(at(235, 15), kWhite)) << show(at(235, 15));
}

// The sprite is scaled to the largest size that fits. A 4 x 2 texture becomes 120 x 60 and covers
// y 60..120, so y 35 is a bar; a 2 x 4 one becomes 60 x 120 and covers x 130..190, so x 105 is a
// bar.
TEST_F(UiRendererTest, PreserveAspectLetterboxesTheSprite) {
    struct Case {
        const char* name;
        int textureWidth, textureHeight;
        std::pair<int, int> inside, barOutside;
    };
    // A 120 x 120 rect at x 100..220, y 30..150.
    const Case cases[] = {
        {"wide sprite: bars above and below", 4, 2, {160, 90}, {160, 35}},
        {"tall sprite: bars left and right", 2, 4, {140, 90}, {105, 90}},
    };
    Image& image = addImage(canvas, {0, 0}, {120, 120}, kWhite);
    image.preserveAspect = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image.sprite = solidSprite("green", kGreen, c.textureWidth, c.textureHeight);
        draw();
        EXPECT_TRUE(near(at(c.inside.first, c.inside.second), kGreen)) << show(at(c.inside.first, c.inside.second));
        EXPECT_TRUE(near(at(c.barOutside.first, c.barOutside.second), kBlack))
            << show(at(c.barOutside.first, c.barOutside.second));
    }
    // The tall sprite of the last case is still set. Stretched over the whole rect, it now reaches
    // the corner at (105, 35), which was in a bar before.
    image.preserveAspect = false;
    draw();
    EXPECT_TRUE(near(at(105, 35), kGreen)) << show(at(105, 35));
}

// The two buttons sit at x 80 and x 240 and differ in how they show a state: one swaps its sprite,
// the other changes its tint. Their labels are empty, so no text covers the probed centres.
TEST_F(UiRendererTest, ButtonShowsItsPressedFaceOnlyWhileHeld) {
    platform::Button& swap = platform::createButton(engine, "Swap", canvas, {-80, 0}, {60, 60}, "");
    swap.transition = platform::Button::Transition::SpriteSwap;
    swap.targetGraphic->sprite = solidSprite("up", kBlue);
    swap.spriteState.pressedSprite = solidSprite("down", kGreen);
    platform::Button& tint = platform::createButton(engine, "Tint", canvas, {80, 0}, {60, 60}, "");
    tint.transition = platform::Button::Transition::ColorTint;

    draw(nullptr);
    EXPECT_TRUE(near(at(80, 90), kBlue)) << show(at(80, 90));
    EXPECT_TRUE(near(at(240, 90), kWhite)) << show(at(240, 90));

    // Only the button passed as pressed may change; the other is checked to keep its idle look.
    draw(&swap);
    EXPECT_TRUE(near(at(80, 90), kGreen)) << show(at(80, 90));
    EXPECT_TRUE(near(at(240, 90), kWhite)) << show(at(240, 90));

    draw(&tint);
    EXPECT_TRUE(near(at(80, 90), kBlue)) << show(at(80, 90));
    // Kept as the reference for the later checks, which expect disabled to be darker than held,
    // and held darker than hovered.
    const Color held = at(240, 90);
    EXPECT_LT(held.r, 0.9f);
    EXPECT_GT(held.r, 0.5f);  // darker, still clearly visible

    // Under the mouse: the highlighted face, a lighter tint than held; held wins over hovered.
    swap.spriteState.highlightedSprite = solidSprite("over", kRed);
    draw(nullptr, {}, &swap);
    EXPECT_TRUE(near(at(80, 90), kRed)) << show(at(80, 90));
    // Passing the same button as both pressed and hovered settles the priority: the green pressed
    // sprite must hide the red highlighted one.
    draw(&swap, {}, &swap);
    EXPECT_TRUE(near(at(80, 90), kGreen)) << show(at(80, 90));
    draw(nullptr, {}, &tint);
    const Color over = at(240, 90);
    EXPECT_LT(over.r, 0.99f);
    EXPECT_GT(over.r, held.r);

    tint.interactable = false;
    // The button is still passed as pressed, so the disabled state has to win. The lower bound
    // makes sure it is dimmed and not gone.
    draw(&tint);  // a button that cannot be used does not look held
    const Color dimmed = at(240, 90);
    EXPECT_LT(dimmed.r, held.r);
    EXPECT_GT(dimmed.r, 0.1f);
}

TEST_F(UiRendererTest, TextCoversPixelsOnlyInsideItsRectAndMoreForLongerText) {
    platform::Text& label = addLabel({0, 0}, {200, 60}, "88", 40);  // x 60..260, y 60..120
    label.color = kWhite;
    draw();
    const int two = lit(60, 60, 260, 120);
    EXPECT_GT(two, 50);
    EXPECT_EQ(litOutside(60, 60, 260, 120), 0);

    label.text = "8888";
    draw();
    const int four = lit(60, 60, 260, 120);
    // Twice the glyphs should give about twice the ink; asking for more than one and a half times
    // leaves room for the smoothed edges.
    EXPECT_GT(four, two * 3 / 2);
    EXPECT_EQ(litOutside(60, 60, 260, 120), 0);

    label.fontSize = 20;
    draw();
    // Half the font size gives roughly a quarter of the ink, well below the two thirds allowed.
    EXPECT_LT(lit(60, 60, 260, 120), four * 2 / 3);  // smaller glyphs from another baked size

    label.color = {1, 1, 1, 0};
    // Zero alpha must leave the black background untouched over the whole screen, not just inside
    // the rect.
    draw();
    EXPECT_EQ(lit(0, 0, 320, 180), 0);
}

// The first draw proves that the line really spills over at size 40. Without that, the second
// check could pass even if shrinking did nothing.
TEST_F(UiRendererTest, ShrinkToFitKeepsALongLineInsideItsWidth) {
    platform::Text& label = addLabel({0, 0}, {120, 60}, "88888888", 40);  // x 100..220, y 60..120
    label.color = kWhite;
    draw();
    EXPECT_GT(litOutside(100, 60, 220, 120), 0) << "too wide at its own size";
    label.shrinkToFit = true;
    draw();
    EXPECT_GT(lit(100, 60, 220, 120), 50);
    EXPECT_EQ(litOutside(100, 60, 220, 120), 0);
}

TEST_F(UiRendererTest, TextFollowsItsAlignmentAndColour) {
    struct Case {
        platform::Text::Align align;
        float minX, maxX;  // where the ink's centre lies
    };
    // The three letters are far narrower than the 300 pixel rect, so each alignment puts the ink
    // in a range of its own: near x 10, near the middle at 160, or near x 310.
    platform::Text& label = addLabel({0, 0}, {300, 60}, "III", 30);  // x 10..310
    label.color = kRed;
    for (const Case& c : {Case{platform::Text::Align::Left, 10, 60}, Case{platform::Text::Align::Center, 140, 180},
                          Case{platform::Text::Align::Right, 260, 310}}) {
        SCOPED_TRACE(int(c.align));
        label.alignment = c.align;
        draw();
        const float x = litCentreX();
        EXPECT_GT(x, c.minX);
        EXPECT_LT(x, c.maxX);
        for (int y = 0; y < 180; ++y)
            for (int xx = 0; xx < 320; ++xx)
                if (at(xx, y).r > 0.5f) {
                    // The assertion is fatal, so the first wrong pixel ends the test instead of
                    // reporting thousands. Only pixels with strong red are examined, because
                    // smoothed edges are darker.
                    ASSERT_LT(at(xx, y).g, 0.1f) << "text is red";
                }
    }
}

TEST_F(UiRendererTest, ScaledCanvasScalesTheText) {
    platform::Text& label = addLabel({0, 0}, {100, 40}, "8", 20);
    label.color = kWhite;
    draw();
    const int plain = lit(0, 0, 320, 180);
    // The scale is set on the label's own transform and its font size stays 20, so the extra ink
    // can come only from the transform.
    label.gameObject().transform().setLocalScale({2, 2, 1});
    draw();
    // The bound is three times and not four, since edge pixels do not grow in step with the area.
    EXPECT_GT(lit(0, 0, 320, 180), plain * 3);  // twice as tall and wide: about four times the ink
}

TEST_F(UiRendererTest, ScrollViewCutsItsContentAtTheViewEdges) {
    // The image and the label are both wider and taller than this view, so each would spill over
    // on all sides if it were not cut.
    GameObject& view = platform::createUiObject(engine, "View", canvas, {0, 0}, {100, 50});  // x 110..210, y 65..115
    view.addComponent<platform::ScrollRect>();
    addImage(view, {0, 0}, {200, 160}, kRed);
    GameObject& labelObject = platform::createUiObject(engine, "Label", view, {0, 0}, {300, 60});
    platform::addText(labelObject, "8888888888", 40).color = kWhite;
    addImage(canvas, {-130, 0}, {20, 20}, kGreen);
    draw();
    // The long white label shows inside the view and nowhere else (only it has blue).
    int inside = 0, outside = 0;
    // The conditional picks which counter to raise. The view's right and top edges are exclusive,
    // so x 210 or y 115 already counts as outside.
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 320; ++x)
            if (at(x, y).b > 0.5f) ++(x >= 110 && x < 210 && y >= 65 && y < 115 ? inside : outside);
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
    EXPECT_TRUE(near(at(111, 66), kRed));
    EXPECT_TRUE(near(at(209, 114), kRed));
    // Uncut, the image would cover x 60..260 and y 10..170. These five points all lie in that area
    // but outside the view, so a missing cut would paint them.
    for (auto [x, y] : {std::pair{108, 90}, {212, 90}, {160, 62}, {160, 118}, {65, 90}})
        EXPECT_TRUE(near(at(x, y), kBlack)) << x << ", " << y << ": " << show(at(x, y));
    EXPECT_TRUE(near(at(30, 90), kGreen));
    EXPECT_EQ(renderer.drawCalls(), 3);  // clipped image, clipped text, then the unclipped image
}

TEST_F(UiRendererTest, SliderDrawsTrackFillAndHandleUnlessItHasPictures) {
    GameObject& g = platform::createUiObject(engine, "Slider", canvas, {0, 0}, {200, 20});  // x 60..260
    auto& slider = g.addComponent<platform::Slider>();
    slider.minValue = 0;
    slider.maxValue = 10;
    slider.setValue(5);
    draw();
    // At 5 of 0..10 the handle stands in the middle, at x 160. The fill lies left of it and the
    // bare track right of it; y 98 is near the top of the slider's y 80..100.
    const Color fill = at(100, 90), track = at(220, 90), handle = at(160, 98);
    EXPECT_FALSE(near(fill, kBlack)) << show(fill);
    EXPECT_FALSE(near(track, kBlack)) << show(track);
    EXPECT_FALSE(near(fill, track)) << show(fill) << " vs " << show(track);
    EXPECT_TRUE(near(handle, kWhite)) << show(handle);
    EXPECT_TRUE(near(at(50, 90), kBlack));
    EXPECT_TRUE(near(at(270, 90), kBlack));

    slider.setValue(10);
    draw();
    // At the maximum the fill reaches x 220, where the track was. The colour is compared with the
    // one saved from the first draw.
    EXPECT_TRUE(near(at(220, 90), fill)) << show(at(220, 90));

    // A slider built with its own fill picture shows only that picture.
    addImage(g, {-50, 0}, {100, 20}, kRed);  // x 60..160
    draw();
    EXPECT_TRUE(near(at(100, 90), kRed));
    // Both remaining probes lie right of the picture's edge at x 160, so a track, fill or handle
    // still being drawn would show there.
    EXPECT_TRUE(near(at(220, 90), kBlack)) << show(at(220, 90));
    EXPECT_TRUE(near(at(165, 98), kBlack)) << show(at(165, 98));
}

TEST_F(UiRendererTest, VideoOverlayDarkensEverythingAndShowsItsText) {
    addImage(canvas, {0, 0}, {320, 180}, kWhite);
    Overlays overlays;
    overlays.video = Overlays::Video{"", 3.2f};
    draw(nullptr, overlays);
    // Corners and points near the edges show that the darkening covers the full target. White
    // drops to about 0.15 there.
    for (auto [x, y] : {std::pair{0, 0}, {319, 0}, {0, 179}, {319, 179}, {160, 170}, {5, 90}}) {
        const Color c = at(x, y);
        EXPECT_NEAR(c.r, 0.15f, 0.03f) << x << ", " << y;
    }
    // The dimmed background is below the threshold of lit(), so only text is counted. The 3.2
    // seconds left are shown rounded up.
    const int countdown = lit(0, 0, 320, 180);
    EXPECT_GT(countdown, 20);  // "Reward in 4" in white

    overlays.video->title = "Rewarded video";
    draw(nullptr, overlays);
    const int titled = lit(0, 0, 320, 180);
    // The title is an extra line: it must add ink to the countdown, not take its place.
    EXPECT_GT(titled, countdown + 20);
    EXPECT_EQ(lit(0, 0, 320, 40) + lit(0, 140, 320, 180), 0);  // both lines sit around the middle

    // A countdown that is not a number or already over still draws (as 0).
    for (float left : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        overlays.video->secondsLeft = left;
        draw(nullptr, overlays);
        EXPECT_GT(lit(0, 0, 320, 180), 20) << left;
    }
}

TEST_F(UiRendererTest, BannersStackDarkStripsFromTheTop) {
    addImage(canvas, {0, 0}, {320, 180}, kWhite);
    Overlays overlays;
    overlays.banners = {"Saved to shot.png"};
    draw(nullptr, overlays);
    // The target is 180 high and y counts upwards, so y 174 is six pixels from the top edge.
    EXPECT_LT(at(160, 174).r, 0.5f) << show(at(160, 174));  // a dark strip at the top, above the text
    EXPECT_TRUE(near(at(160, 90), kWhite));
    EXPECT_TRUE(near(at(160, 10), kWhite));
    // White text inside the strip: some of it lit, most of it dark.
    const int ink = lit(110, 156, 210, 173);
    EXPECT_GT(ink, 10);
    // The sampled area is 100 x 17 = 1700 pixels, so fewer than 850 may be lit.
    EXPECT_LT(ink, 100 * 17 / 2);

    int dark = 0;
    // Counts the dark pixels in the centre column, roughly the height of the strip. Text crossing
    // that column can lighten a few, which the margin of 10 below allows for.
    for (int y = 0; y < 180; ++y) dark += at(160, y).r < 0.5f;
    overlays.banners = {"One", "Two"};
    draw(nullptr, overlays);
    int darkTwo = 0;
    for (int y = 0; y < 180; ++y) darkTwo += at(160, y).r < 0.5f;
    EXPECT_GT(darkTwo, dark + 10);  // the second strip sits below the first
    EXPECT_TRUE(near(at(160, 10), kWhite));

    // Many banners: only those that fit on the screen are drawn.
    overlays.banners.assign(500, "Note");
    draw(nullptr, overlays);
    // Drawing all 500 would take far more calls; the limit shows that the list is cut off at the
    // screen's height.
    EXPECT_LT(renderer.drawCalls(), 40);
}

TEST_F(UiRendererTest, MissingFontStillDrawsImagesAndLogsOnce) {
    platform::LogCapture logs;
    // Starts the renderer a second time, after SetUp() already succeeded. A font that cannot be
    // opened is logged but does not make init() fail, as images can do without it.
    ASSERT_TRUE(renderer.init("/no/such/font.ttf"));
    EXPECT_EQ(logs.count(platform::LogLevel::Error), 1u);
    addImage(canvas, {0, 0}, {40, 40}, kRed);
    addLabel({0, 50}, {200, 40}, "text", 30).color = kWhite;
    Overlays overlays;
    overlays.banners = {"banner"};
    draw(nullptr, overlays);
    EXPECT_TRUE(near(at(160, 90), kRed));
    // This is the centre of the label, which has to stay empty without a font.
    EXPECT_TRUE(near(at(160, 140), kBlack));
    // The count is unchanged after drawing a label and a banner, so text without a font does not
    // log again on each draw.
    EXPECT_EQ(logs.count(platform::LogLevel::Error), 1u);
}

// Zero and NaN sizes, for rects and for fonts, must produce no pixels. The one image with a usable
// rect sits apart at x 270..290, outside the area checked for emptiness.
TEST_F(UiRendererTest, DegenerateInputDrawsNothingAndDoesNotCrash) {
    addImage(canvas, {0, 0}, {0, 50}, kRed);
    addImage(canvas, {0, 0}, {std::numeric_limits<float>::quiet_NaN(), 50}, kRed);
    addLabel({0, 0}, {100, 40}, "NaN", std::numeric_limits<float>::quiet_NaN()).color = kWhite;
    addLabel({0, 0}, {100, 40}, "neg", -4).color = kWhite;
    auto broken = std::make_shared<platform::Texture>();
    broken->name = "broken";
    broken->width = 8;
    broken->height = 8;  // but no pixels: drawn white by the texture cache
    addImage(canvas, {120, 60}, {20, 20}, kGreen).sprite =
        std::make_shared<platform::Sprite>(platform::Sprite{"broken", broken});
    platform::LogCapture logs;
    draw();
    EXPECT_EQ(lit(0, 0, 260, 180), 0);
    // White times the green tint gives green, so an image whose texture has no pixels still shows
    // its colour.
    EXPECT_TRUE(near(at(280, 150), kGreen));
    renderer.render(collectUi(engine), 0, -5, nullptr);  // no target size: nothing
    // The count belongs to the latest render() call, so it is 0 here even though the draw before
    // it drew something.
    EXPECT_EQ(renderer.drawCalls(), 0);
}

// Does not use the fixture, because its SetUp() would call init(). Rendering twice shows that the
// error is logged once per renderer and not once per frame.
TEST(UiRendererNoInit, RenderBeforeInitLogsOnceAndDrawsNothing) {
    testing::GlTestContext ctx;
    OPEN_GL_OR_SKIP(ctx, 64, 64);
    TextureCache textures;
    UiRenderer renderer{textures};
    platform::LogCapture logs;
    renderer.render(UiFrame{}, 64, 64, nullptr);
    renderer.render(UiFrame{}, 64, 64, nullptr);
    EXPECT_EQ(logs.count(platform::LogLevel::Error), 1u);
    EXPECT_EQ(renderer.drawCalls(), 0);
}

}  // namespace
}  // namespace frontend
