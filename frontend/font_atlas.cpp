/*
 * Turns a TrueType file into packed glyph bitmaps and uses them to measure text and place it as
 * screen quads. load() must succeed first; after that measure() and layout() ask bakedFor() for a
 * ladder size, which bake() rasterises on first use and baked_ keeps until the next load(). Both
 * walk the text with the same decoder and the same advances, scaled by k, the wanted size over the
 * baked size, so their widths agree. Everything is worked out on the CPU, and the returned bitmap
 * stays owned by the atlas.
 */
#include "frontend/font_atlas.hpp"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/log.hpp"

namespace frontend {
namespace {

// The glyph ranges every atlas holds: basic Latin and Latin-1.
constexpr int kAsciiFirst = 32, kAsciiCount = 95;
constexpr int kLatin1First = 160, kLatin1Count = 96;

// Maps a code point to its slot in Baked::chars, where the 95 ASCII entries come first and the 96
// Latin-1 entries follow: 'A' (65) gives 33, U+00E9 (233) gives 95 + 233 - 160 = 168. Anything
// else gets the slot of '?', so the result is a valid index for every input.
int glyphIndexOf(char32_t c) {
    if (c >= char32_t(kAsciiFirst) && c < char32_t(kAsciiFirst + kAsciiCount)) return int(c) - kAsciiFirst;
    if (c >= char32_t(kLatin1First) && c < char32_t(kLatin1First + kLatin1Count))
        return kAsciiCount + int(c) - kLatin1First;
    return '?' - kAsciiFirst;
}

}  // namespace

struct FontAtlas::Metrics {
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;  // font units
};

struct FontAtlas::Baked {
    Bitmap bitmap;
    std::vector<stbtt_packedchar> chars;  // kAsciiCount + kLatin1Count entries
};

// Defined here because the unique_ptr members need Metrics and Baked to be complete types, and the
// header only declares them.
FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;

const std::vector<int>& FontAtlas::sizeLadder() {
    // Must stay in ascending order: bakedFor() stops at the first size that is large enough.
    static const std::vector<int> ladder{12, 16, 20, 24, 32, 40, 48, 64, 80, 96, 128};
    return ladder;
}

bool FontAtlas::load(const std::filesystem::path& file) {
    // The old font and its atlases go first, so a failed load leaves loaded() false, and bitmap
    // pointers handed out by layout() end here.
    fontData_.clear();
    baked_.clear();
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) data.clear();
    auto metrics = std::make_unique<Metrics>();
    // Index 0 is the first font of a collection, the same one bake() names when it packs. Empty
    // data skips the parser and takes the error path.
    const int offset = data.empty() ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&metrics->info, data.data(), offset)) {
        platform::logError("Frontend: cannot read the font " + file.string() + "; text is not drawn");
        return false;
    }
    fontData_ = std::move(data);
    // stbtt_fontinfo points into the data; re-initialise now that it has its final home.
    stbtt_InitFont(&metrics->info, fontData_.data(), offset);
    stbtt_GetFontVMetrics(&metrics->info, &metrics->ascent, &metrics->descent, &metrics->lineGap);
    metrics_ = std::move(metrics);
    return true;
}

FontAtlas::Baked* FontAtlas::bake(int pixelSize) {
    auto baked = std::make_unique<Baked>();
    baked->chars.resize(kAsciiCount + kLatin1Count);
    // Start from an estimate of the glyph area and grow until everything fits.
    int width = 256, height = 256;
    // Estimates each glyph cell from the pixel size. For 20 px that is 191 * 17 * 27 = 87669, more
    // than 256 * 256 = 65536, so the width doubles once and packing starts at 512 x 256.
    const long area = long(kAsciiCount + kLatin1Count) * (pixelSize * 3 / 4 + 2) * (pixelSize * 5 / 4 + 2);
    while (long(width) * height < area) (width <= height ? width : height) *= 2;
    for (int attempt = 0; attempt < 4; ++attempt) {
        baked->bitmap.coverage.assign(size_t(width) * size_t(height), 0);
        stbtt_pack_context pack;
        // Stride 0 means tightly packed rows, and the padding of 1 keeps a pixel between
        // neighbouring glyphs.
        if (!stbtt_PackBegin(&pack, baked->bitmap.coverage.data(), width, height, 0, 1, nullptr)) break;
        stbtt_PackSetOversampling(&pack, 1, 1);
        stbtt_pack_range ranges[2] = {};
        // STBTT_POINT_SIZE makes the size count pixels per em instead of ascent to descent, which
        // matches the em scale layout() uses for its line metrics.
        ranges[0].font_size = STBTT_POINT_SIZE(float(pixelSize));
        ranges[0].first_unicode_codepoint_in_range = kAsciiFirst;
        ranges[0].num_chars = kAsciiCount;
        ranges[0].chardata_for_range = baked->chars.data();
        ranges[1].font_size = STBTT_POINT_SIZE(float(pixelSize));
        ranges[1].first_unicode_codepoint_in_range = kLatin1First;
        ranges[1].num_chars = kLatin1Count;
        // The second range writes behind the ASCII entries, the order glyphIndexOf() relies on.
        ranges[1].chardata_for_range = baked->chars.data() + kAsciiCount;
        const int ok = stbtt_PackFontRanges(&pack, fontData_.data(), 0, ranges, 2);
        stbtt_PackEnd(&pack);
        if (ok) {
            baked->bitmap.pixelSize = pixelSize;
            baked->bitmap.width = width;
            baked->bitmap.height = height;
            // Taken before the move empties the unique_ptr; the object itself stays put on the
            // heap, so the pointer remains good as the map grows.
            Baked* out = baked.get();
            baked_[pixelSize] = std::move(baked);
            return out;
        }
        height *= 2;
    }
    if (!bakeFailed_) {
        bakeFailed_ = true;
        platform::logError("Frontend: cannot bake the font at " + std::to_string(pixelSize) + " px");
    }
    return nullptr;
}

// Picks the first ladder size that is large enough: 30 uses 32, and 20.005 still uses 20 thanks to
// the 0.01 slack. A size above 128 keeps the last entry, so its glyphs are scaled up.
FontAtlas::Baked* FontAtlas::bakedFor(float fontSize) {
    if (!loaded()) return nullptr;
    const std::vector<int>& ladder = sizeLadder();
    int size = ladder.back();
    for (int s : ladder)
        if (float(s) >= fontSize - 0.01f) {
            size = s;
            break;
        }
    if (auto it = baked_.find(size); it != baked_.end()) return it->second.get();
    return bake(size);
}

namespace {

// Glyph index of the code point at text[i] for layout, advancing i; -1 for a line break,
// -2 for a character that takes no room (carriage return).
int nextLayoutGlyph(std::string_view text, size_t& i) {
    char32_t c = nextCodePoint(text, i);
    if (c == U'\n') return -1;
    if (c == U'\r') return -2;
    if (c == U'\t') c = U' ';
    return glyphIndexOf(c);
}

}  // namespace

float FontAtlas::measure(std::string_view utf8, float fontSize) {
    // Written as a negated comparison so that NaN is turned away too; isfinite() stops infinity.
    if (!(fontSize > 0) || !std::isfinite(fontSize)) return 0;
    Baked* baked = bakedFor(fontSize);
    if (!baked) return 0;
    const float k = fontSize / float(baked->bitmap.pixelSize);
    float widest = 0, line = 0;
    for (size_t i = 0; i < utf8.size();) {
        const int g = nextLayoutGlyph(utf8, i);
        if (g == -1) {
            widest = std::max(widest, line);
            line = 0;
        } else if (g >= 0) {
            line += baked->chars[size_t(g)].xadvance * k;
        }
    }
    // The last line has no break after it, so it is compared here.
    return std::max(widest, line);
}

const FontAtlas::Bitmap* FontAtlas::layout(std::string_view utf8, float fontSize, const PixelRect& rect,
                                           platform::Text::Align align, std::vector<GlyphQuad>& out) {
    if (!(fontSize > 0) || !std::isfinite(fontSize) || utf8.empty()) return nullptr;
    Baked* baked = bakedFor(fontSize);
    if (!baked) return nullptr;
    const float k = fontSize / float(baked->bitmap.pixelSize);
    const float em = stbtt_ScaleForMappingEmToPixels(&metrics_->info, fontSize);
    const float ascent = float(metrics_->ascent) * em, descent = float(metrics_->descent) * em;
    const float lineHeight = float(metrics_->ascent - metrics_->descent + metrics_->lineGap) * em;

    // Counting raw '\n' bytes agrees with the decoder, which never takes such a byte as part of a
    // longer sequence. A trailing break adds an empty last line.
    const size_t lineCount = size_t(std::count(utf8.begin(), utf8.end(), '\n')) + 1;
    const float blockHeight = float(lineCount - 1) * lineHeight + (ascent - descent);
    // With y up, the block's top lies half its height above the rectangle's centre. For y 0,
    // height 100, ascent 20, descent -5, line height 30 and two lines, the block is 55 high, top
    // is 77.5 and the baselines are 57.5 and 27.5.
    const float top = rect.y + rect.height * 0.5f + blockHeight * 0.5f;
    // Whole pixels when drawn at the baked size keep glyph edges crisp.
    const bool snap = std::abs(k - 1) < 1e-3f;
    const auto pw = float(baked->bitmap.width), ph = float(baked->bitmap.height);

    // Line by line: measure the line, then place its glyphs. Walking the bytes twice keeps
    // layout free of temporary buffers.
    size_t lineStart = 0;
    for (size_t li = 0; li < lineCount; ++li) {
        size_t lineEnd = utf8.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = utf8.size();
        const std::string_view line = utf8.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;

        float width = 0;
        for (size_t i = 0; i < line.size();)
            if (const int g = nextLayoutGlyph(line, i); g >= 0) width += baked->chars[size_t(g)].xadvance * k;
        float x = rect.x;
        if (align == platform::Text::Align::Center) x = rect.x + (rect.width - width) * 0.5f;
        if (align == platform::Text::Align::Right) x = rect.x + rect.width - width;
        float baseline = top - ascent - float(li) * lineHeight;
        if (snap) {
            x = std::round(x);
            baseline = std::round(baseline);
        }
        for (size_t i = 0; i < line.size();) {
            const int g = nextLayoutGlyph(line, i);
            if (g < 0) continue;
            const stbtt_packedchar& pc = baked->chars[size_t(g)];
            // A glyph without a box, such as a space, adds no quad but still moves x by its
            // advance.
            if (pc.x1 > pc.x0 && pc.y1 > pc.y0) {
                GlyphQuad q;
                q.x0 = x + pc.xoff * k;
                q.x1 = x + pc.xoff2 * k;
                q.y0 = baseline - pc.yoff2 * k;  // glyph offsets grow downwards
                q.y1 = baseline - pc.yoff * k;
                q.s0 = float(pc.x0) / pw;
                q.s1 = float(pc.x1) / pw;
                q.t0 = float(pc.y0) / ph;  // top row of the glyph in the atlas
                q.t1 = float(pc.y1) / ph;
                out.push_back(q);
            }
            x += pc.xadvance * k;
        }
    }
    return &baked->bitmap;
}

// Collects six bits from each continuation byte: E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
// The index moves only once the outcome is known, by the full length or by a single byte on an
// error, so loops over it always progress.
char32_t nextCodePoint(std::string_view text, size_t& i) {
    const auto b = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t c = 0;
    if (b < 0x80) {
        ++i;
        return b;
    }
    if ((b & 0xE0) == 0xC0) {
        extra = 1;
        c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        c = b & 0x07;
    } else {
        ++i;
        return U'\uFFFD';
    }
    for (int k = 1; k <= extra; ++k) {
        const size_t at = i + size_t(k);
        // A missing or wrong continuation byte: the lead byte alone is malformed; the byte
        // after it starts the next character.
        if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
            ++i;
            return U'\uFFFD';
        }
        c = (c << 6) | (static_cast<unsigned char>(text[at]) & 0x3F);
    }
    i += size_t(extra) + 1;
    return c;
}

std::vector<char32_t> decodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    // Each code point uses at least one byte, so the byte count is an upper bound and the loop
    // never reallocates.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) out.push_back(nextCodePoint(text, i));
    return out;
}

}  // namespace frontend
