#include "platform/rendering/sprite.hpp"

#include <utility>

namespace platform {

const std::shared_ptr<const Texture>& Sprite::image() const {
    if (!texture && drawOnFirstUse) {
        texture = std::make_shared<const Texture>(drawOnFirstUse());
        drawOnFirstUse = nullptr;  // what the drawer captured is no longer needed
    }
    return texture;
}

}  // namespace platform
