/*
 * Keeps an off-screen image's size and pixel buffer in step and copies the image out as a texture.
 * The constructor goes through resize, so both clamp alike.
 */
#include "platform/rendering/render_texture.hpp"

#include <algorithm>
#include <utility>

#include "platform/core/log.hpp"

namespace platform {

namespace {

int clampSide(int side) {
    if (side >= 1 && side <= kMaxTextureSide) return side;
    const int fixed = std::clamp(side, 1, kMaxTextureSide);
    logError("RenderTexture: side " + std::to_string(side) + " is out of range, using " + std::to_string(fixed));
    return fixed;
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, FilterMode mode) : filterMode(mode) { resize(width, height); }

void RenderTexture::resize(int width, int height) {
    width = clampSide(width);
    height = clampSide(height);
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    // The byte count matters too: a new 1 x 1 image already matches the default size, but its
    // buffer is still empty and needs its 4 bytes.
    if (width == width_ && height == height_ && pixels.size() == bytes) return;
    width_ = width;
    height_ = height;
    pixels.assign(bytes, 0);
}

Texture RenderTexture::toTexture(std::string name) const {
    Texture t;
    t.name = std::move(name);
    t.width = width_;
    t.height = height_;
    t.rgba = pixels;
    // Pads with zeros or cuts, as pixels is public and may have another length.
    t.rgba.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
    return t;
}

}  // namespace platform
