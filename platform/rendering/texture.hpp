#pragma once
// Pixel images held in memory (RGBA, 8 bits per channel, row 0 at the top) and small
// deterministic generators for flat, striped, checkered and dotted patterns. The
// front-end uploads them; game code only names and combines them.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.hpp"

namespace platform {

struct Texture {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
};

enum class StripeDirection { Vertical, Horizontal };

// Largest side a generated texture may have; larger requests are clamped (with an error line).
inline constexpr int kMaxTextureSide = 4096;

// Every generator clamps the size to 1..kMaxTextureSide and logs an error for a bad size,
// so the result always has pixels. Colour channels are clamped to [0, 1] and rounded.
Texture makeSolidTexture(std::string name, int width, int height, Color color);
// Bands of stripeWidth pixels, starting with `first` at the left (vertical) or top (horizontal).
Texture makeStripedTexture(std::string name, int width, int height, Color first, Color second,
                           int stripeWidth, StripeDirection direction = StripeDirection::Vertical);
// Squares of cellSize pixels; the top-left square is `first`.
Texture makeCheckerTexture(std::string name, int width, int height, Color first, Color second, int cellSize);
// One round dot of the given radius (pixels) centred in every spacing x spacing cell.
Texture makeDottedTexture(std::string name, int width, int height, Color background, Color dot, int spacing,
                          float radius);

// The pixel at (x, y); outside the image: transparent black.
Color texturePixel(const Texture& texture, int x, int y);
// Writes one pixel; outside the image nothing happens.
void setTexturePixel(Texture& texture, int x, int y, Color color);

}  // namespace platform
