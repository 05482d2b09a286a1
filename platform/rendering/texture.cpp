/*
 * Generates patterned RGBA images and reads or writes single pixels. Generators with a step size
 * correct it first, then pass a colour-picking lambda to one shared function, which fixes the
 * image size, allocates the buffer and writes each pixel through setTexturePixel. Colours are
 * floats at the interface and bytes in storage, so a colour read back can differ slightly from the
 * one written.
 */
#include "platform/rendering/texture.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/log.hpp"

namespace platform {

namespace {

// The range checks come first so the cast only sees values that fit a byte. For example, 0.5 * 255
// = 127.5, which lround takes to 128.
uint8_t toByte(float channel) {
    if (!(channel >= 0.0f)) return 0;  // negative and NaN
    if (channel >= 1.0f) return 255;
    return static_cast<uint8_t>(std::lround(channel * 255.0f));
}

int clampSide(const std::string& name, const char* what, int side) {
    if (side >= 1 && side <= kMaxTextureSide) return side;
    const int fixed = std::clamp(side, 1, kMaxTextureSide);
    logError("Texture \"" + name + "\": " + what + " " + std::to_string(side) + " is out of range, using " +
             std::to_string(fixed));
    return fixed;
}

// Steps are used as divisors, so 0 must not get through. There is no upper limit: a step larger
// than the image leaves a single band or cell.
int clampStep(const std::string& name, const char* what, int step) {
    if (step >= 1) return step;
    logError("Texture \"" + name + "\": " + what + " " + std::to_string(step) + " must be positive, using 1");
    return 1;
}

// An image of the clamped size where pick(x, y) chooses each pixel's colour.
template <class Pick>
Texture generate(std::string name, int width, int height, Pick pick) {
    Texture t;
    t.width = clampSide(name, "width", width);
    t.height = clampSide(name, "height", height);
    // Moved only after both clamps, which need the name for their error lines.
    t.name = std::move(name);
    t.rgba.resize(static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4);
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) setTexturePixel(t, x, y, pick(x, y));
    return t;
}

}  // namespace

Texture makeSolidTexture(std::string name, int width, int height, Color color) {
    return generate(std::move(name), width, height, [&](int, int) { return color; });
}

Texture makeStripedTexture(std::string name, int width, int height, Color first, Color second, int stripeWidth,
                           StripeDirection direction) {
    // Runs before name is moved away below. The lambda captures locals by reference, which holds
    // because generate calls it before returning.
    const int band = clampStep(name, "stripe width", stripeWidth);
    return generate(std::move(name), width, height, [&](int x, int y) {
        const int along = direction == StripeDirection::Vertical ? x : y;
        // With a band of 4, x = 0..3 divides to 0 and gives first, while x = 4..7 divides to 1 and
        // gives second.
        return (along / band) % 2 == 0 ? first : second;
    });
}

Texture makeCheckerTexture(std::string name, int width, int height, Color first, Color second, int cellSize) {
    const int cell = clampStep(name, "cell size", cellSize);
    // With a cell of 8, pixel (8, 0) sums to 1 and gives second; (8, 8) sums to 2 and gives first.
    return generate(std::move(name), width, height,
                    [&](int x, int y) { return (x / cell + y / cell) % 2 == 0 ? first : second; });
}

Texture makeDottedTexture(std::string name, int width, int height, Color background, Color dot, int spacing,
                          float radius) {
    const int cell = clampStep(name, "dot spacing", spacing);
    // Squared so that no square root is needed per pixel. A negative or NaN radius becomes 0,
    // which still marks the exact centre pixel when the spacing is odd.
    const float r2 = radius > 0 ? radius * radius : 0.0f;
    return generate(std::move(name), width, height, [&](int x, int y) {
        // Distance from the pixel centre to the centre of its cell.
        const float dx = static_cast<float>(x % cell) + 0.5f - static_cast<float>(cell) * 0.5f;
        const float dy = static_cast<float>(y % cell) + 0.5f - static_cast<float>(cell) * 0.5f;
        return dx * dx + dy * dy <= r2 ? dot : background;
    });
}

Color texturePixel(const Texture& texture, int x, int y) {
    if (x < 0 || y < 0 || x >= texture.width || y >= texture.height) return Color::clear();
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(texture.width) + static_cast<size_t>(x)) * 4;
    // The buffer is public and may be shorter than the size implies, so all four bytes must exist
    // before any is read.
    if (i + 3 >= texture.rgba.size()) return Color::clear();
    auto f = [&](size_t k) { return static_cast<float>(texture.rgba[i + k]) / 255.0f; };
    return {f(0), f(1), f(2), f(3)};
}

void setTexturePixel(Texture& texture, int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= texture.width || y >= texture.height) return;
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(texture.width) + static_cast<size_t>(x)) * 4;
    if (i + 3 >= texture.rgba.size()) return;
    texture.rgba[i] = toByte(color.r);
    texture.rgba[i + 1] = toByte(color.g);
    texture.rgba[i + 2] = toByte(color.b);
    texture.rgba[i + 3] = toByte(color.a);
}

}  // namespace platform
