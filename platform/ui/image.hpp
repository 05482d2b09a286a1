#pragma once
// Image: a sprite drawn in its element's RectTransform, tinted by colour.
#include <memory>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/rendering/sprite.hpp"

namespace platform {

class Image : public Behaviour<Image> {
public:
    std::shared_ptr<const Sprite> sprite;  // none: a plain rectangle in `color`
    Color color = Color::white();
    bool preserveAspect = false;  // draw the sprite letterboxed at its own aspect ratio

    // Sets the RectTransform's sizeDelta to the sprite's texture size. Without a sprite,
    // texture or RectTransform nothing changes (warning).
    void setNativeSize();
};

}  // namespace platform
