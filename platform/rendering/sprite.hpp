#pragma once
// A named image for UI and 2D use; several sprites may share one texture.
#include <memory>
#include <string>

#include "platform/rendering/texture.hpp"

namespace platform {

struct Sprite {
    std::string name;
    std::shared_ptr<const Texture> texture;
};

}  // namespace platform
