/*
 * Draws the ball skins and the two locked-button faces in code, pixel by pixel, with no image
 * files. skinTextureNames is the master list: designs() walks it once, has makeDesign paint each
 * entry, and keeps the results in a table that lives as long as the program. skinTexture and
 * builtInModelSkins hand out shared pointers into that table, so callers asking for one name share
 * one texture. The button sprites are likewise painted on first request and then reused.
 */
#include "skins/skin_textures.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <numbers>
#include <utility>

#include "platform/core/log.hpp"

namespace skins {

namespace {

using platform::Color;
using platform::Texture;

// Stars and Zigzag repeat every 16 columns and Beach Ball every 32, so the width must stay a
// multiple of 32 for them to join without a seam.
constexpr int kW = kSkinTextureWidth;
constexpr int kH = kSkinTextureHeight;

// A texture where pick(x, y) chooses each pixel's colour.
template <class Pick>
Texture paint(std::string name, int width, int height, Pick pick) {
    Texture t;
    t.name = std::move(name);
    t.width = width;
    t.height = height;
    // Four values per pixel, sized before any pixel is set. The casts make the product a size_t,
    // so it cannot overflow int.
    t.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) platform::setTexturePixel(t, x, y, pick(x, y));
    return t;
}

// t = 0 gives a and t = 1 gives b; t is not clamped, so callers keep it within that range.
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Whether (px, py) lies inside a five-pointed star centred at (cx, cy), one point straight up.
bool insideStar(float px, float py, float cx, float cy, float outer, float inner) {
    std::array<float, 20> v{};  // ten corners, x and y
    // Corners come every 36 degrees, alternating tip and notch, starting at the top. For centre
    // (8, 8.5) and radii 6.5 and 2.7, corner 0 is (8, 2) and corner 1 about (9.59, 6.32).
    for (int i = 0; i < 10; ++i) {
        const float angle = static_cast<float>(i) * std::numbers::pi_v<float> / 5.0f;
        const float radius = i % 2 == 0 ? outer : inner;
        v[static_cast<size_t>(2 * i)] = cx + radius * std::sin(angle);
        v[static_cast<size_t>(2 * i + 1)] = cy - radius * std::cos(angle);  // rows grow downwards
    }
    bool inside = false;  // even-odd crossing test
    // Counts the edges crossed by a ray going right from the point; an odd count means inside.
    // Starting j at 9 closes the outline from the last corner to the first. The first comparison
    // also rules out horizontal edges, so yi and yj differ and the division is never by zero.
    for (size_t i = 0, j = 9; i < 10; j = i++) {
        const float xi = v[2 * i], yi = v[2 * i + 1], xj = v[2 * j], yj = v[2 * j + 1];
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kBlack{0.08f, 0.08f, 0.1f, 1.0f};

// Each design: its name and how it is drawn. Horizontal periods divide the width so the
// picture meets itself where it wraps round the ball.
Texture makeDesign(const std::string& name) {
    if (name == "Classic") {
        const Color orange{1.0f, 0.55f, 0.1f, 1.0f};
        // Two rows, one on either side of the middle, keep the line centred when the height is
        // even.
        return paint(name, kW, kH, [&](int, int y) { return y == kH / 2 - 1 || y == kH / 2 ? kWhite : orange; });
    }
    if (name == "Candy Stripes")
        return platform::makeStripedTexture(name, kW, kH, {0.9f, 0.1f, 0.15f, 1.0f}, kWhite, 4);
    if (name == "Polka Dots")
        return platform::makeDottedTexture(name, kW, kH, {0.1f, 0.15f, 0.45f, 1.0f}, kWhite, 8, 2.5f);
    if (name == "Checkers") return platform::makeCheckerTexture(name, kW, kH, kBlack, kWhite, 8);
    if (name == "Two Tone") {
        const Color teal{0.0f, 0.6f, 0.6f, 1.0f};
        const Color yellow{1.0f, 0.85f, 0.1f, 1.0f};
        return paint(name, kW, kH, [&](int, int y) { return y < kH / 2 ? teal : yellow; });
    }
    if (name == "Rings") {
        const std::array<Color, 3> bands{Color{0.85f, 0.1f, 0.1f, 1.0f}, kWhite, Color{0.1f, 0.3f, 0.85f, 1.0f}};
        // Bands are 4 rows high and repeat every 12: row 9 gives 9 / 4 = 2, blue, and row 12 is
        // red again.
        return paint(name, kW, kH, [&](int, int y) { return bands[static_cast<size_t>((y / 4) % 3)]; });
    }
    if (name == "Stars") {
        const Color night{0.05f, 0.07f, 0.25f, 1.0f};
        const Color gold{1.0f, 0.85f, 0.2f, 1.0f};
        return paint(name, kW, kH, [&](int x, int y) {
            // Integer division finds the 16-pixel cell: x = 37 gives 32, so the centre is 40. Each
            // star fits inside its cell, so a pixel need only be tested against its own.
            const float cx = static_cast<float>(x / 16 * 16) + 8.0f;
            // The extra half pixel balances the star in its cell, since its top point reaches 6.5
            // up but its lower points only about 5.3 down.
            const float cy = static_cast<float>(y / 16 * 16) + 8.5f;
            return insideStar(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, cx, cy, 6.5f, 2.7f) ? gold
                                                                                                            : night;
        });
    }
    if (name == "Zigzag") {
        const Color lime{0.55f, 0.9f, 0.1f, 1.0f};
        const Color green{0.05f, 0.4f, 0.2f, 1.0f};
        return paint(name, kW, kH, [&](int x, int y) {
            const int tooth = std::abs(x % 16 - 8);  // 0..8 and back over 16 pixels
            // Adding tooth shifts the 4-row bands up and down along x. In row 0, x = 0 gives 8 / 4
            // = 2, lime; x = 3 gives 5 / 4 = 1, green; x = 8 gives 0, lime again.
            return ((y + tooth) / 4) % 2 == 0 ? lime : green;
        });
    }
    if (name == "Sunset") {
        const Color top{1.0f, 0.65f, 0.15f, 1.0f};
        const Color bottom{0.4f, 0.1f, 0.5f, 1.0f};
        return paint(name, kW, kH, [&](int, int y) {
            // Dividing by kH - 1 makes the last row reach exactly 1, the full bottom colour.
            return mix(top, bottom, static_cast<float>(y) / static_cast<float>(kH - 1));
        });
    }
    if (name == "Beach Ball") {
        const std::array<Color, 4> panels{Color{0.9f, 0.15f, 0.15f, 1.0f}, kWhite, Color{0.15f, 0.4f, 0.9f, 1.0f},
                                          Color{1.0f, 0.85f, 0.1f, 1.0f}};
        return paint(name, kW, kH, [&](int x, int y) {
            if (y < 3 || y >= kH - 3) return kWhite;  // caps at the poles
            // Panels are 8 columns wide: x = 20 gives 20 / 8 = 2, blue, and the colours start over
            // at x = 32.
            return panels[static_cast<size_t>((x / 8) % 4)];
        });
    }
    // A name without a branch gets a texture with no pixels.
    return {};
}

// A rounded square with a padlock: base behind, lock in front.
Texture makeLockedFace(std::string name, Color base, Color lock) {
    constexpr int kSide = 96;
    constexpr float kCorner = 14.0f;
    return paint(std::move(name), kSide, kSide, [&](int x, int y) {
        const float px = static_cast<float>(x) + 0.5f;
        const float py = static_cast<float>(y) + 0.5f;
        // Rounded corners: transparent outside the quarter circles.
        const float qx = std::max(kCorner - px, px - (static_cast<float>(kSide) - kCorner));
        const float qy = std::max(kCorner - py, py - (static_cast<float>(kSide) - kCorner));
        // Both values are positive only in the 14-pixel corner squares. Pixel (0, 0) has 13.5
        // twice, and 364.5 exceeds 196, so it is clear; pixel (4, 4) has 9.5 twice, and 180.5
        // keeps it solid.
        if (qx > 0 && qy > 0 && qx * qx + qy * qy > kCorner * kCorner) return Color::clear();

        const bool inBody = px >= 28.0f && px <= 68.0f && py >= 44.0f && py <= 76.0f;
        const float kx = px - 48.0f, ky = py - 57.0f;
        // A circle of radius 4 with a slot 3 wide below it. It is painted in the base colour, so
        // the face seems to show through the lock.
        const bool keyhole = kx * kx + ky * ky <= 16.0f || (std::abs(kx) <= 1.5f && py >= 57.0f && py <= 66.0f);
        if (inBody) return keyhole ? base : lock;
        const float sx = px - 48.0f, sy = py - 44.0f;
        const float d2 = sx * sx + sy * sy;
        // The upper half of a ring centred on the body's top edge, between radii 9 and 14. Pixel
        // (37, 43) has d2 = 110.5, between 81 and 196, so it belongs to the lock.
        const bool shackle = py <= 44.0f && d2 <= 14.0f * 14.0f && d2 >= 9.0f * 9.0f;
        return shackle ? lock : base;
    });
}

// The transparent comparator lets skinTexture search by string_view without building a string.
const std::map<std::string, std::shared_ptr<const Texture>, std::less<>>& designs() {
    // Built on the first call, when all designs are painted at once; later calls only look up.
    static const auto table = [] {
        std::map<std::string, std::shared_ptr<const Texture>, std::less<>> built;
        for (const std::string& name : skinTextureNames())
            built.emplace(name, std::make_shared<const Texture>(makeDesign(name)));
        return built;
    }();
    return table;
}

std::shared_ptr<const platform::Sprite> makeSprite(std::string name, Color base, Color lock) {
    // Passes a copy of the name, because the next line still needs it for the sprite.
    auto texture = std::make_shared<const Texture>(makeLockedFace(name, base, lock));
    return std::make_shared<const platform::Sprite>(platform::Sprite{std::move(name), std::move(texture)});
}

}  // namespace

// This order is the order of builtInModelSkins; the table itself is sorted by name and cannot
// supply it.
const std::vector<std::string>& skinTextureNames() {
    static const std::vector<std::string> names{"Classic", "Candy Stripes", "Polka Dots", "Checkers", "Two Tone",
                                                "Rings",   "Stars",         "Zigzag",     "Sunset",   "Beach Ball"};
    return names;
}

// An unknown name logs a warning and gives null, so callers with names of their own must test the
// result.
std::shared_ptr<const platform::Texture> skinTexture(std::string_view name) {
    const auto& table = designs();
    if (auto it = table.find(name); it != table.end()) return it->second;
    platform::logWarning("Skin textures: no design named \"" + std::string(name) + "\"");
    return nullptr;
}

std::vector<ModelSkinInfo> builtInModelSkins() {
    std::vector<ModelSkinInfo> skins;
    for (const std::string& name : skinTextureNames()) skins.push_back({name, skinTexture(name)});
    return skins;
}

std::shared_ptr<const platform::Sprite> darkLockedButtonSprite() {
    static const auto sprite = makeSprite("Locked Button Dark", {0.2f, 0.2f, 0.25f, 1.0f}, {0.5f, 0.5f, 0.55f, 1.0f});
    return sprite;
}

// The same drawing as the dark face in lighter colours, so only the shades change when the two are
// swapped.
std::shared_ptr<const platform::Sprite> lightLockedButtonSprite() {
    static const auto sprite = makeSprite("Locked Button Light", {0.45f, 0.45f, 0.5f, 1.0f}, {0.8f, 0.8f, 0.85f, 1.0f});
    return sprite;
}

}  // namespace skins
