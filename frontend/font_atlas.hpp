#pragma once
// Text rasterised from a TrueType font into glyph atlases, one per baked pixel size, and
// laid out into screen quads. Pure CPU work: the UI renderer uploads the atlases.
//
// Sizes are baked on first use from a fixed ladder; a text is drawn from the smallest
// baked size at least as large as it needs, scaled down. Code points outside basic Latin
// and Latin-1 are drawn as '?'.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/ui/text.hpp"
#include "frontend/ui_frame.hpp"

namespace frontend {

// The font the front-end draws every Text with.
inline const std::filesystem::path kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontAtlas {
public:
    // One baked size: coverage bytes (0..255), rows top to bottom.
    struct Bitmap {
        int pixelSize = 0;
        int width = 0, height = 0;
        std::vector<uint8_t> coverage;
    };
    // One glyph on screen: pixel corners (y up; x0,y0 lower left, x1,y1 upper right) and
    // the atlas part it shows, as QuadBatch takes it: s0,t0 at the glyph's top-left,
    // s1,t1 at its bottom-right (t = 0 at the atlas's top row).
    struct GlyphQuad {
        float x0, y0, x1, y1;
        float s0, t0, s1, t1;
    };

    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Reads the font; false (with an error line) when the file is missing or not a font.
    bool load(const std::filesystem::path& file);
    bool loaded() const { return !fontData_.empty(); }

    // Lays out the text (lines split at '\n') at fontSize pixels per em inside rect: each line
    // aligned left, centred or right, the block centred vertically. Appends the glyphs to
    // `out` and returns the atlas they sample, or nullptr when nothing can be drawn (empty
    // text, a size that is not a positive number, no font). Allocates only when it bakes a
    // new size or `out` grows.
    const Bitmap* layout(std::string_view utf8, float fontSize, const PixelRect& rect, platform::Text::Align align,
                         std::vector<GlyphQuad>& out);
    // Width in pixels of the widest line at fontSize (0 when not loaded).
    float measure(std::string_view utf8, float fontSize);

    // The baked sizes, smallest first.
    static const std::vector<int>& sizeLadder();

private:
    struct Baked;
    Baked* bakedFor(float fontSize);
    Baked* bake(int pixelSize);

    std::vector<unsigned char> fontData_;
    struct Metrics;
    std::unique_ptr<Metrics> metrics_;
    std::map<int, std::unique_ptr<Baked>> baked_;
    bool bakeFailed_ = false;
};

// Decodes UTF-8 into code points; a malformed or cut-off sequence reads as one U+FFFD and
// decoding goes on with the next byte.
std::vector<char32_t> decodeUtf8(std::string_view text);
// The code point starting at text[i], advancing i past it (i < text.size()).
char32_t nextCodePoint(std::string_view text, size_t& i);

}  // namespace frontend
