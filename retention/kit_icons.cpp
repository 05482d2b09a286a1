#include "retention/kit_icons.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

#include "platform/rendering/texture.hpp"

namespace retention {

namespace {

using platform::Color;

constexpr int kSide = 96;
constexpr float kPi = 3.14159265f;

// A shape: coverage test in icon units (0..1, y up) and its colour at that point.
using Inside = std::function<bool(float x, float y)>;

struct Canvas {
    platform::Texture t = platform::makeSolidTexture("", kSide, kSide, Color::clear());

    // Paints the shape over what is there, with 4x4 samples a pixel for smooth edges.
    void fill(const Inside& inside, Color c) {
        for (int py = 0; py < kSide; ++py)
            for (int px = 0; px < kSide; ++px) {
                int hits = 0;
                for (int s = 0; s < 16; ++s) {
                    const float x = (float(px) + (float(s % 4) + 0.5f) / 4) / kSide;
                    const float y = 1 - (float(py) + (float(s / 4) + 0.5f) / 4) / kSide;
                    hits += inside(x, y) ? 1 : 0;
                }
                if (!hits) continue;
                const float a = c.a * float(hits) / 16;
                const Color under = platform::texturePixel(t, px, py);
                const float outA = a + under.a * (1 - a);
                auto mix = [&](float top, float bottom) {
                    return outA > 0 ? (top * a + bottom * under.a * (1 - a)) / outA : 0;
                };
                platform::setTexturePixel(t, px, py, Color{mix(c.r, under.r), mix(c.g, under.g), mix(c.b, under.b), outA});
            }
    }
};

Color shade(Color c, float f) { return Color{std::min(1.0f, c.r * f), std::min(1.0f, c.g * f), std::min(1.0f, c.b * f), c.a}; }

Inside disc(float cx, float cy, float r) {
    return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}
Inside rect(float x0, float y0, float x1, float y1) {
    return [=](float x, float y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
}
Inside diamond(float cx, float cy, float rx, float ry) {
    return [=](float x, float y) { return std::abs(x - cx) / rx + std::abs(y - cy) / ry <= 1; };
}
// A star of `points` points: inside when the angle-dependent radius reaches the point.
Inside star(float cx, float cy, float outer, float inner, int points) {
    return [=](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        const float r = std::sqrt(dx * dx + dy * dy);
        float a = std::atan2(dy, dx) - kPi / 2;
        const float sector = 2 * kPi / float(points);
        a = std::fmod(std::fmod(a, sector) + sector, sector);
        const float t = std::abs(a - sector / 2) / (sector / 2);  // 1 at a point, 0 between
        return r <= inner + (outer - inner) * t;
    };
}
Inside minus(Inside a, Inside b) {
    return [=](float x, float y) { return a(x, y) && !b(x, y); };
}

void coin(Canvas& c, float cx, float cy, float r) {
    const Color gold{0.98f, 0.78f, 0.20f, 1};
    c.fill(disc(cx, cy - r * 0.08f, r), shade(gold, 0.7f));
    c.fill(disc(cx, cy, r), gold);
    c.fill(minus(disc(cx, cy, r * 0.72f), disc(cx, cy, r * 0.58f)), shade(gold, 0.8f));
    c.fill(rect(cx - r * 0.12f, cy - r * 0.4f, cx + r * 0.12f, cy + r * 0.4f), shade(gold, 0.8f));
}
void gem(Canvas& c, float cx, float cy, float r) {
    const Color cyan{0.25f, 0.90f, 0.95f, 1};
    c.fill(diamond(cx, cy, r * 0.8f, r), shade(cyan, 0.75f));
    c.fill(diamond(cx, cy + r * 0.15f, r * 0.5f, r * 0.6f), cyan);
    c.fill(diamond(cx - r * 0.2f, cy + r * 0.35f, r * 0.12f, r * 0.18f), Color{1, 1, 1, 0.8f});
}
void banknote(Canvas& c, float cx, float cy, float w, float h) {
    const Color green{0.30f, 0.72f, 0.38f, 1};
    c.fill(rect(cx - w, cy - h, cx + w, cy + h), shade(green, 0.7f));
    c.fill(rect(cx - w * 0.9f, cy - h * 0.8f, cx + w * 0.9f, cy + h * 0.8f), green);
    c.fill(disc(cx, cy, h * 0.55f), shade(green, 0.7f));
    c.fill(disc(cx, cy, h * 0.35f), Color{0.85f, 0.95f, 0.85f, 1});
}
void ball(Canvas& c, Color color) {
    c.fill(disc(0.5f, 0.5f, 0.42f), shade(color, 0.6f));
    c.fill(disc(0.47f, 0.53f, 0.36f), color);
    c.fill(disc(0.38f, 0.64f, 0.1f), Color{1, 1, 1, 0.7f});
}
void cardBack(Canvas& c, Color color) {
    c.fill(rect(0.14f, 0.06f, 0.86f, 0.94f), shade(color, 0.55f));
    c.fill(rect(0.18f, 0.1f, 0.82f, 0.9f), color);
}

Color hashColor(uint32_t h) {
    static const std::array<Color, 8> hues = {Color{0.91f, 0.33f, 0.35f, 1}, Color{0.98f, 0.62f, 0.22f, 1},
                                              Color{0.95f, 0.85f, 0.25f, 1}, Color{0.40f, 0.78f, 0.40f, 1},
                                              Color{0.25f, 0.75f, 0.85f, 1}, Color{0.35f, 0.50f, 0.92f, 1},
                                              Color{0.65f, 0.42f, 0.88f, 1}, Color{0.92f, 0.45f, 0.75f, 1}};
    return hues[h % hues.size()];
}

bool has(const std::string& name, const char* word) { return name.find(word) != std::string::npos; }

platform::Texture draw(const std::string& name) {
    Canvas c;
    uint32_t h = 2166136261u;
    for (unsigned char ch : name) h = (h ^ ch) * 16777619u;
    const bool bundle = has(name, "bundle");
    const Color white{1, 1, 1, 1};
    // One piece in the middle, or a bundle: two side by side and a larger one on top.
    auto oneOrThree = [&](void (*piece)(Canvas&, float, float, float), float alone, float small, float top) {
        if (!bundle) return piece(c, 0.5f, 0.5f, alone);
        piece(c, 0.33f, 0.38f, small);
        piece(c, 0.67f, 0.38f, small);
        piece(c, 0.5f, 0.6f, top);
    };
    if (has(name, "coin")) {
        oneOrThree(coin, 0.4f, 0.24f, 0.26f);
    } else if (has(name, "gem")) {
        oneOrThree(gem, 0.42f, 0.26f, 0.34f);
    } else if (has(name, "usd") || has(name, "dollar") || has(name, "money") || has(name, "cash")) {
        if (bundle) banknote(c, 0.5f, 0.36f, 0.38f, 0.2f);
        banknote(c, 0.5f, bundle ? 0.6f : 0.5f, 0.42f, 0.24f);
    } else if (has(name, "ball")) {
        Color color = hashColor(h);
        if (has(name, "red")) color = Color{0.90f, 0.25f, 0.25f, 1};
        if (has(name, "blue")) color = Color{0.25f, 0.45f, 0.95f, 1};
        if (has(name, "gold")) color = Color{0.98f, 0.78f, 0.20f, 1};
        if (has(name, "green")) color = Color{0.30f, 0.80f, 0.35f, 1};
        ball(c, color);
    } else if (has(name, "sun")) {
        cardBack(c, Color{0.35f, 0.65f, 0.95f, 1});
        c.fill(star(0.5f, 0.5f, 0.3f, 0.2f, 12), Color{1.0f, 0.70f, 0.15f, 1});
        c.fill(disc(0.5f, 0.5f, 0.17f), Color{1.0f, 0.88f, 0.3f, 1});
    } else if (has(name, "moon")) {
        cardBack(c, Color{0.20f, 0.22f, 0.45f, 1});
        c.fill(minus(disc(0.5f, 0.5f, 0.26f), disc(0.62f, 0.58f, 0.22f)), Color{0.95f, 0.93f, 0.75f, 1});
    } else if (has(name, "star")) {
        cardBack(c, Color{0.45f, 0.25f, 0.60f, 1});
        c.fill(star(0.5f, 0.5f, 0.3f, 0.13f, 5), Color{1.0f, 0.85f, 0.25f, 1});
    } else if (has(name, "comet")) {
        cardBack(c, Color{0.12f, 0.30f, 0.40f, 1});
        c.fill([](float x, float y) { return std::abs((y - 0.6f) + (x - 0.3f) * 0.8f) < 0.09f * (1.1f - x) && x > 0.25f && x < 0.62f; },
               Color{0.6f, 0.9f, 1.0f, 0.8f});
        c.fill(disc(0.62f, 0.4f, 0.12f), white);
    } else if (has(name, "planet")) {
        cardBack(c, Color{0.15f, 0.15f, 0.25f, 1});
        c.fill(disc(0.5f, 0.5f, 0.2f), Color{0.90f, 0.55f, 0.30f, 1});
        c.fill([](float x, float y) {
            const float dx = x - 0.5f, dy = (y - 0.5f) * 3.2f;
            const float r = std::sqrt(dx * dx + dy * dy);
            return r > 0.27f && r < 0.33f && (y < 0.5f || r > 0.3f);
        }, Color{0.95f, 0.85f, 0.6f, 1});
    } else {
        // Another name: one of six shapes in one of eight colours, both from the hash.
        const Color color = hashColor(h >> 3);
        switch (h % 6) {
            case 0: c.fill(disc(0.5f, 0.5f, 0.4f), color); break;
            case 1: c.fill(diamond(0.5f, 0.5f, 0.36f, 0.44f), color); break;
            case 2: c.fill(rect(0.14f, 0.14f, 0.86f, 0.86f), color); break;
            case 3: c.fill(star(0.5f, 0.5f, 0.42f, 0.18f, 5), color); break;
            case 4: c.fill(minus(disc(0.5f, 0.5f, 0.4f), disc(0.5f, 0.5f, 0.22f)), color); break;
            default: c.fill([](float x, float y) { return y > 0.12f && y < 0.86f - std::abs(x - 0.5f) * 1.4f; }, color); break;
        }
        c.fill(disc(0.38f, 0.64f, 0.08f), Color{1, 1, 1, 0.5f});
    }
    c.t.name = name;
    return c.t;
}

}  // namespace

std::shared_ptr<const platform::Sprite> kitIcon(const std::string& name) {
    static std::map<std::string, std::shared_ptr<const platform::Sprite>> drawn;
    auto& slot = drawn[name];
    if (!slot) {
        auto sprite = std::make_shared<platform::Sprite>();
        sprite->name = name;
        sprite->texture = std::make_shared<platform::Texture>(draw(name));
        slot = sprite;
    }
    return slot;
}

}  // namespace retention
