/*
 * Turns a cannon number into a look by remainders, and that look into a name or a picture. For a
 * picture, drawCannon paints a small canvas, doubled enlarges it into a texture, and a static
 * table keeps the finished sprite, so a later call with the same number returns the same object.
 * Shapes simply overwrite each other, so the order of the drawing calls decides what lies in
 * front. Only cannonPicture checks its number; the other two index tables with it and need n to be
 * zero or more.
 */
#include "scenes/cannon_looks.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/rendering/texture.hpp"
#include "runner/game_manager.hpp"

namespace scenes {

using platform::Color;

namespace {

// Eleven body colours around the colour wheel, dark enough for a light trim to show.
constexpr std::array<Color, 11> kHues = {{
    {0.80f, 0.16f, 0.14f, 1}, {0.88f, 0.47f, 0.10f, 1}, {0.86f, 0.72f, 0.12f, 1}, {0.48f, 0.72f, 0.16f, 1},
    {0.12f, 0.58f, 0.26f, 1}, {0.10f, 0.60f, 0.60f, 1}, {0.14f, 0.46f, 0.82f, 1}, {0.20f, 0.24f, 0.70f, 1},
    {0.50f, 0.22f, 0.74f, 1}, {0.78f, 0.24f, 0.58f, 1}, {0.30f, 0.30f, 0.32f, 1},
}};
constexpr std::array<Color, 3> kTrimColors = {{{0.95f, 0.82f, 0.30f, 1}, {0.92f, 0.92f, 0.92f, 1}, {0.15f, 0.12f, 0.10f, 1}}};
// The 3D cannons in scenes/cannons.cpp carry their own copies of these two colours, so change both
// to keep picture and model alike.
constexpr Color kWood{0.45f, 0.28f, 0.14f, 1};
constexpr Color kIron{0.18f, 0.18f, 0.20f, 1};
constexpr int kWidth = 96;
constexpr int kHeight = 64;

// The picture is drawn at half size into packed RGBA pixels and then shown with each pixel as
// a 2 x 2 block, for crisp pixel edges at card size. Image rows run top to bottom; the
// drawing works with y up from the bottom edge.
struct Pixel {
    uint8_t rgba[4];
};

Pixel pixelOf(Color c) {
    platform::Texture one{"", 1, 1, std::vector<uint8_t>(4)};  // the textures' own byte conversion
    platform::setTexturePixel(one, 0, 0, c);
    return {{one.rgba[0], one.rgba[1], one.rgba[2], one.rgba[3]}};
}

struct Canvas {
    std::array<Pixel, kWidth * kHeight> pixels{};  // transparent black

    // Points off the canvas are dropped, so shapes may overhang it. The flip puts y = 0 in the
    // last row: (0, 0) lands at index 63 * 96 = 6048.
    void plot(int x, int y, Pixel p) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
        pixels[static_cast<size_t>((kHeight - 1 - y) * kWidth + x)] = p;
    }
};

// A pixel counts as inside when its centre, half a pixel in, lies within r. The loops reach one
// pixel further than the truncated bounds so that rounding cannot clip the rim.
void disc(Canvas& t, float cx, float cy, float r, Color color) {
    const Pixel c = pixelOf(color);
    for (int y = int(cy - r) - 1; y <= int(cy + r) + 1; ++y)
        for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; ++x)
            if ((x + 0.5f - cx) * (x + 0.5f - cx) + (y + 0.5f - cy) * (y + 0.5f - cy) <= r * r) t.plot(x, y, c);
}

void box(Canvas& t, int x0, int y0, int x1, int y1, Color color) {
    const Pixel c = pixelOf(color);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) t.plot(x, y, c);
}

// A barrel of this length and half-thickness from (bx, by), raised by `angle` radians; `paint`
// picks the colour of each point from its distance along the barrel (0 … 1).
template <class Paint>
void barrel(Canvas& t, float bx, float by, float length, float half, float angle, Paint paint) {
    const float ux = std::cos(angle), uy = std::sin(angle);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // The offset from the base is turned into the barrel's own axes. The barrel also
            // reaches `half` behind its base, where paint receives a slightly negative distance.
            const float dx = x + 0.5f - bx, dy = y + 0.5f - by;
            const float along = dx * ux + dy * uy;
            const float across = -dx * uy + dy * ux;
            const float flare = along > length - 6 ? 1.5f : 0.0f;  // the muzzle ring
            if (along >= -half && along <= length && std::fabs(across) <= half + flare)
                t.plot(x, y, paint(along / length));
        }
}

void drawCannon(Canvas& t, int n) {
    const CannonLook look = cannonLook(n);
    // From barrelLength 0 to 3 the barrel grows from 34 to 64 pixels while its half-thickness
    // shrinks from 7 to 5.2.
    const float length = 34.0f + 10.0f * look.barrelLength;
    const float half = 7.0f - 0.6f * look.barrelLength;
    const Pixel body = pixelOf(look.body), trim = pixelOf(look.trimColor);
    barrel(t, 30, 26, length, half, 0.42f, [&](float s) {
        switch (look.trim) {
            case CannonLook::Trim::Band: return s > 0.55f && s < 0.68f ? trim : body;
            // Odd eighths of the barrel take the trim: 0.4 gives int(3.2) = 3, trim; 0.3 gives 2,
            // body. Behind the base the remainder is 0 or -1, so that end stays in the body
            // colour.
            case CannonLook::Trim::Stripes: return int(s * 8) % 2 == 1 ? trim : body;
            case CannonLook::Trim::Plain: break;
        }
        return body;
    });
    box(t, 14, 12, 50, 22, kWood);  // the carriage
    const Pixel iron = pixelOf(kIron);
    switch (look.wheel) {
        case CannonLook::Wheel::Spoked:
            disc(t, 30, 14, 13, kIron);
            disc(t, 30, 14, 10, kWood);
            // Six spokes, 60 degrees apart, are plotted in half-pixel steps to avoid gaps. The hub
            // drawn afterwards covers the point where they meet.
            for (int k = 0; k < 6; ++k) {
                const float a = k * 3.14159265f / 3;
                for (float r = 0; r < 10; r += 0.5f) t.plot(int(30 + r * std::cos(a)), int(14 + r * std::sin(a)), iron);
            }
            disc(t, 30, 14, 3, look.trimColor);
            break;
        case CannonLook::Wheel::Solid:
            disc(t, 30, 14, 13, kIron);
            disc(t, 30, 14, 5, look.trimColor);
            break;
        // Both small wheels reach down to y = 1 (10 - 9), as the single large wheel does (14 -
        // 13), so the cannons share one ground line.
        case CannonLook::Wheel::Twin:
            disc(t, 18, 10, 9, kIron);
            disc(t, 44, 10, 9, kIron);
            disc(t, 18, 10, 3, look.trimColor);
            disc(t, 44, 10, 3, look.trimColor);
            break;
    }
}

// The texture at twice the canvas size, each canvas pixel a 2 x 2 block.
platform::Texture doubled(const Canvas& small, std::string name) {
    platform::Texture big{std::move(name), kWidth * 2, kHeight * 2, {}};
    big.rgba.resize(static_cast<size_t>(big.width) * static_cast<size_t>(big.height) * 4);
    uint8_t* out = big.rgba.data();
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = out;
        for (int x = 0; x < kWidth; ++x) {
            const Pixel& p = small.pixels[static_cast<size_t>(y * kWidth + x)];
            std::memcpy(out, p.rgba, 4);
            std::memcpy(out + 4, p.rgba, 4);
            out += 8;
        }
        // `row` still points at the start of the row just written, 96 * 8 = 768 bytes, which is
        // exactly what `out` has advanced.
        std::memcpy(out, row, static_cast<size_t>(kWidth) * 8);  // the same row once more
        out += kWidth * 8;
    }
    return big;
}

}  // namespace

// The casts rely on the order of the enum values. Cannon 37 has barrel 1, wheel 1 (Solid), hue 4,
// trim 37 / 11 = 3, 3 % 3 = 0 (Band), and trim colour 37 / 33 = 1.
CannonLook cannonLook(int n) {
    CannonLook look;
    look.barrelLength = n % 4;
    look.wheel = static_cast<CannonLook::Wheel>(n % 3);
    look.body = kHues[static_cast<size_t>(n % 11)];
    look.trim = static_cast<CannonLook::Trim>((n / 11) % 3);
    look.trimColor = kTrimColors[static_cast<size_t>((n / 33) % 3)];
    return look;
}

// The name tables must keep the order of kHues, of the Wheel values and of the barrel lengths.
// Cannon 37 reads "Forest Solid Howitzer".
std::string cannonDisplayName(int n) {
    if (n == 0) return "Old Faithful";
    static constexpr std::array<const char*, 11> kHueNames = {"Crimson", "Amber", "Golden", "Lime",   "Forest", "Teal",
                                                              "Azure",   "Indigo", "Violet", "Rose", "Iron"};
    static constexpr std::array<const char*, 3> kWheelNames = {"Spoked", "Solid", "Twin"};
    static constexpr std::array<const char*, 4> kBarrelNames = {"Mortar", "Howitzer", "Cannon", "Long Gun"};
    const CannonLook look = cannonLook(n);
    return std::string(kHueNames[static_cast<size_t>(n % 11)]) + " " + kWheelNames[static_cast<size_t>(look.wheel)] + " " +
           kBarrelNames[static_cast<size_t>(look.barrelLength)];
}

std::shared_ptr<const platform::Sprite> cannonPicture(int n) {
    static std::array<std::shared_ptr<const platform::Sprite>, runner::GameManager::kCannonCount> pictures;
    if (n < 0 || n >= runner::GameManager::kCannonCount) return nullptr;
    auto& slot = pictures[static_cast<size_t>(n)];
    if (!slot) {
        auto sprite = std::make_shared<platform::Sprite>();
        sprite->name = "cannon " + std::to_string(n);
        Canvas canvas;
        drawCannon(canvas, n);
        sprite->texture = std::make_shared<platform::Texture>(doubled(canvas, sprite->name));
        slot = std::move(sprite);
    }
    return slot;
}

}  // namespace scenes
