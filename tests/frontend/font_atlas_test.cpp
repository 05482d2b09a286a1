// Font atlas: reading fonts, UTF-8 decoding, measuring and laying out text (CPU only).
#include "frontend/font_atlas.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/log.hpp"

namespace frontend {
namespace {

using platform::LogCapture;
using platform::LogLevel;
using Align = platform::Text::Align;

// Gives each test a loaded font. A machine without the font file skips these tests, while a file
// that is there but won't load fails them; either way the test body doesn't run.
class FontAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kDefaultFontFile)) GTEST_SKIP() << "no font at " << kDefaultFontFile;
        ASSERT_TRUE(font.load(kDefaultFontFile));
    }
    // Left and right edges of everything laid out.
    static std::pair<float, float> span(const std::vector<FontAtlas::GlyphQuad>& quads) {
        // Starts from the opposite extremes, so the first quad replaces both. An empty list would
        // return them unchanged, with left greater than right, so callers check the number of
        // quads first.
        float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
        for (const auto& q : quads) {
            lo = std::min(lo, q.x0);
            hi = std::max(hi, q.x1);
        }
        return {lo, hi};
    }

    FontAtlas font;
    std::vector<FontAtlas::GlyphQuad> quads;
    // Covers x from 100 to 500 and y from 50 to 110, with y growing upwards. Its origin is not
    // zero, so a layout that forgets the offset of the box shows up.
    const PixelRect box{100, 50, 400, 60};
};

TEST(FontAtlasLoad, MissingOrBrokenFileFailsWithAnErrorAndDrawsNothing) {
    const auto junk = std::filesystem::temp_directory_path() / "font_atlas_test_not_a_font.ttf";
    {
        // The inner block closes the stream, which flushes the text to disk before load() opens
        // the file.
        std::ofstream out(junk, std::ios::binary);
        out << "this is not a font file at all";
    }
    // Two separate failures: a path with no file, and a file that can be read but holds no font.
    for (const std::filesystem::path& file : {std::filesystem::path("/no/such/font.ttf"), junk}) {
        SCOPED_TRACE(file.string());
        LogCapture logs;
        FontAtlas font;
        EXPECT_FALSE(font.load(file));
        EXPECT_FALSE(font.loaded());
        // Counted before layout() and measure() are called, so it covers load() alone: one error
        // per failed load.
        EXPECT_EQ(logs.count(LogLevel::Error), 1u);
        std::vector<FontAtlas::GlyphQuad> quads;
        // A font that failed to load stays usable as an object: layout gives null and adds no
        // quads, and measure gives 0.
        EXPECT_EQ(font.layout("Hi", 20, {0, 0, 100, 40}, Align::Left, quads), nullptr);
        EXPECT_TRUE(quads.empty());
        EXPECT_EQ(font.measure("Hi", 20), 0);
    }
    std::filesystem::remove(junk);
}

TEST(FontAtlasDecode, Utf8SequencesAndMalformedBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<char32_t> expected;
    };
    // A valid sequence joins its payload bits: C3 A9 gives 3 * 64 + 41 = 233, or E9. A bad lead
    // uses up one byte, so the A after E2 survives, and a cut-off sequence gives one replacement
    // per leftover byte, two for E2 82. Literals such as "\x80" "A" are split because A is also a
    // hex digit and would join the escape.
    const Case cases[] = {
        {"ascii", "Ab", {U'A', U'b'}},
        {"two bytes", "\xC3\xA9", {0xE9}},
        {"three bytes", "\xE2\x82\xAC", {0x20AC}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"stray continuation", "\x80" "A", {0xFFFD, U'A'}},
        {"invalid lead", "\xFF" "A", {0xFFFD, U'A'}},
        {"lead then ascii keeps the ascii", "\xE2" "A", {0xFFFD, U'A'}},
        {"cut off at the end", "A\xE2\x82", {U'A', 0xFFFD, 0xFFFD}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeUtf8(c.bytes), c.expected);
    }
}

TEST_F(FontAtlasTest, EmptyTextAndBadSizesLayOutNothing) {
    EXPECT_EQ(font.layout("", 20, box, Align::Center, quads), nullptr);
    // NaN and infinity are listed because a plain test for size <= 0 lets both through.
    for (float size : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(font.layout("88", size, box, Align::Center, quads), nullptr);
        EXPECT_EQ(font.measure("88", size), 0);
    }
    EXPECT_TRUE(quads.empty());
    EXPECT_EQ(font.measure("", 20), 0);
    // Spaces take room but show no glyph.
    EXPECT_NE(font.layout("   ", 20, box, Align::Center, quads), nullptr);
    // A valid atlas with no quads differs from the null above: null means nothing could be laid
    // out, this means there is nothing to paint.
    EXPECT_TRUE(quads.empty());
    EXPECT_GT(font.measure("   ", 20), 0);
}

TEST_F(FontAtlasTest, UnknownCodePointsAreDrawnAsQuestionMarks) {
    // Seven bytes that form two code points, of three and four bytes.
    const std::string unknown = "\xE4\xB8\xAD\xF0\x9F\x98\x80";  // a CJK ideograph and an emoji
    // Equal to two marks, so the replacement goes by code point; going by byte would give seven.
    EXPECT_FLOAT_EQ(font.measure(unknown, 24), font.measure("??", 24));
    const FontAtlas::Bitmap* atlas = font.layout(unknown, 24, box, Align::Left, quads);
    ASSERT_NE(atlas, nullptr);
    std::vector<FontAtlas::GlyphQuad> marks;
    font.layout("??", 24, box, Align::Left, marks);
    ASSERT_EQ(quads.size(), 2u);
    ASSERT_EQ(marks.size(), 2u);
    // Both layouts use size 24, so equal atlas coordinates mean that the very same glyph image is
    // drawn, not just one of the same width.
    EXPECT_FLOAT_EQ(quads[0].s0, marks[0].s0);
    EXPECT_FLOAT_EQ(quads[0].t0, marks[0].t0);
    // Malformed bytes and Latin-1 letters do not crash either.
    EXPECT_GT(font.measure("\xFF\xC3\xA9\xC3", 24), 0);
}

TEST_F(FontAtlasTest, MeasureGrowsWithLengthAndSizeAndTakesTheWidestLine) {
    const float one = font.measure("8", 20), two = font.measure("88", 20), four = font.measure("8888", 20);
    EXPECT_GT(one, 0);
    // Advances add up without rounding each glyph to whole pixels, hence the tight tolerance.
    // Rounding could shift the total by up to half a pixel per glyph.
    EXPECT_NEAR(two, 2 * one, 0.01f);
    EXPECT_NEAR(four, 4 * one, 0.01f);
    EXPECT_NEAR(font.measure("88", 40), 2 * two, 0.5f);  // a different baked size, same proportions
    // The middle line is the widest, so the result must be neither the first line, nor the last,
    // nor the sum, which would be the width of seven digits.
    EXPECT_NEAR(font.measure("88\n8888\n8", 20), four, 0.01f);
    // A size between two baked sizes is drawn from the larger one scaled down.
    EXPECT_NEAR(font.measure("8888", 22), four * 22 / 20, 0.5f);
}

TEST_F(FontAtlasTest, LinesAreAlignedInsideTheRectAndCentredVertically) {
    const float width = font.measure("Hello", 24);
    struct Case {
        Align align;
        float expectedLeft;
    };
    // With a text 60 wide, the expected left edges would be 100, 100 + (400 - 60) / 2 = 270 and
    // 500 - 60 = 440.
    for (const Case& c : {Case{Align::Left, box.x}, Case{Align::Center, box.x + (box.width - width) / 2},
                          Case{Align::Right, box.x + box.width - width}}) {
        SCOPED_TRACE(int(c.align));
        // The vector is shared by the cases, so it is emptied before each layout; the count and
        // the span below must cover this case alone.
        quads.clear();
        ASSERT_NE(font.layout("Hello", 24, box, c.align, quads), nullptr);
        ASSERT_EQ(quads.size(), 5u);
        const auto [left, right] = span(quads);
        // Glyph boxes sit within a couple of pixels of the pen positions.
        EXPECT_NEAR(left, c.expectedLeft, 3);
        EXPECT_NEAR(right, c.expectedLeft + width, 3);
        for (const auto& q : quads) {
            EXPECT_GT(q.y0, box.y);
            EXPECT_LT(q.y1, box.y + box.height);
        }
    }
    // Two lines: the second is below the first, and together they stay centred.
    quads.clear();
    font.layout("A\nA", 24, box, Align::Center, quads);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_LT(quads[1].y1, quads[0].y0);
    // Takes the middle between the top of the upper letter and the bottom of the lower one, near
    // 50 + 60 / 2 = 80. The tolerance allows for ink that doesn't fill its line evenly.
    EXPECT_NEAR((quads[0].y1 + quads[1].y0) / 2, box.y + box.height / 2, 6);
}

TEST_F(FontAtlasTest, GlyphsSampleTheirAtlasTopRowFirst) {
    const FontAtlas::Bitmap* atlas = font.layout("Hg", 32, box, Align::Left, quads);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->pixelSize, 32);
    // One coverage value per pixel, stored row by row, which is what the index arithmetic below
    // depends on.
    EXPECT_EQ(atlas->coverage.size(), size_t(atlas->width) * size_t(atlas->height));
    ASSERT_EQ(quads.size(), 2u);
    for (const auto& q : quads) {
        EXPECT_LT(q.x0, q.x1);
        EXPECT_LT(q.y0, q.y1);
        EXPECT_LT(q.s0, q.s1);
        // Atlas rows run downwards while screen y runs upwards, so the smaller t belongs to the
        // larger y. Swapping them would draw glyphs upside down.
        EXPECT_LT(q.t0, q.t1);  // t0 is the glyph's top edge, drawn at y1
        for (float v : {q.s0, q.s1, q.t0, q.t1}) {
            EXPECT_GE(v, 0);
            EXPECT_LE(v, 1);
        }
    }
    // The top row of the 'H' in the atlas is inked (its two stems), its row just above is not.
    const auto& h = quads[0];
    // Turns the texture coordinates back into pixel positions; rounding removes the small error
    // left by the division that made them.
    const int row = int(std::lround(h.t0 * float(atlas->height)));
    const int x0 = int(std::lround(h.s0 * float(atlas->width))), x1 = int(std::lround(h.s1 * float(atlas->width)));
    int inkTop = 0, inkAbove = 0;
    for (int x = x0; x < x1; ++x) {
        // Looks one row inside the glyph box, since its outermost row may be only faintly covered.
        // Values above 128 count as ink, which is about half coverage.
        inkTop += atlas->coverage[size_t(row + 1) * size_t(atlas->width) + size_t(x)] > 128;
        // A glyph in the atlas's first row has no row above it, and row - 1 would then index
        // outside the bitmap.
        if (row > 0) inkAbove += atlas->coverage[size_t(row - 1) * size_t(atlas->width) + size_t(x)] > 128;
    }
    EXPECT_GT(inkTop, 0);
    EXPECT_EQ(inkAbove, 0);
    // The 'g' hangs below the baseline that the 'H' stands on.
    EXPECT_LT(quads[1].y0, quads[0].y0 - 3);
}

TEST_F(FontAtlasTest, EveryLadderSizeBakes) {
    for (int size : FontAtlas::sizeLadder()) {
        SCOPED_TRACE(size);
        quads.clear();
        const FontAtlas::Bitmap* atlas = font.layout("W", float(size), box, Align::Left, quads);
        ASSERT_NE(atlas, nullptr);
        // A size on the ladder is baked exactly as asked, not taken from a neighbouring one and
        // scaled.
        EXPECT_EQ(atlas->pixelSize, size);
        ASSERT_EQ(quads.size(), 1u);
        // The allowance is a tenth of the size but at least 2 pixels: size 20 expects 14.6 within
        // 2, size 64 expects 46.7 within 6.4.
        EXPECT_NEAR(quads[0].y1 - quads[0].y0, float(size) * 0.73f, std::max(2.0f, float(size) * 0.1f));  // cap height
    }
    // Larger than the ladder: the largest size scaled up.
    quads.clear();
    // Relies on the ladder ending with its largest size, and reports that baked size, not the 256
    // asked for.
    EXPECT_EQ(font.layout("W", 256, box, Align::Left, quads)->pixelSize, FontAtlas::sizeLadder().back());
}

}  // namespace
}  // namespace frontend
