#pragma once
// A named image for UI and 2D use; several sprites may share one texture. A sprite may instead
// carry a drawer that makes its texture the first time anything asks for it, so that pictures a
// scene lists but never shows cost nothing to make.
#include <functional>
#include <memory>
#include <string>

#include "platform/rendering/texture.hpp"

namespace platform {

struct Sprite {
    std::string name;
    // The pixels; empty until `image()` has drawn them when the sprite has a drawer.
    mutable std::shared_ptr<const Texture> texture;
    // Makes the texture on first use; runs at most once.
    mutable std::function<Texture()> drawOnFirstUse{};

    // The texture, drawn now if this is its first use; nullptr when there is neither.
    const std::shared_ptr<const Texture>& image() const;
};

}  // namespace platform
