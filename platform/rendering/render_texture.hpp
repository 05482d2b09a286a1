#pragma once
// RenderTexture: an off-screen image a camera draws into instead of the screen. Shared
// between the camera that targets it and whoever reads it (a post-render hook copying
// frames, a UI image showing it). The front-end writes `pixels` after each frame it draws.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rendering/texture.hpp"

namespace platform {

struct RenderTexture {
    enum class FilterMode { Point, Bilinear };

    // Size clamped to 1..kMaxTextureSide (an error line for a bad size); pixels start transparent black.
    RenderTexture(int width, int height, FilterMode filterMode = FilterMode::Bilinear);

    int width() const { return width_; }
    int height() const { return height_; }
    // Changes the size; clears the pixels when it differs.
    void resize(int width, int height);

    FilterMode filterMode = FilterMode::Bilinear;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes, RGBA, rows top to bottom
    uint64_t framesWritten = 0;   // counted up by the front-end after each write

    // A copy of the current pixels as a texture.
    Texture toTexture(std::string name) const;

private:
    int width_ = 1, height_ = 1;
};

}  // namespace platform
