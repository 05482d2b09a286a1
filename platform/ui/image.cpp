/*
 * Sizes an element from its sprite's texture.
 */
#include "platform/ui/image.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/ui/rect_transform.hpp"

namespace platform {

void Image::setNativeSize() {
    auto* rt = gameObject().getComponent<RectTransform>();
    if (!rt) {
        logWarning("Image.setNativeSize: \"" + name() + "\" has no RectTransform");
        return;
    }
    const Texture* picture = sprite ? sprite->image().get() : nullptr;
    if (!picture) {
        logWarning("Image.setNativeSize: \"" + name() + "\" has no sprite texture");
        return;
    }
    // One texture pixel becomes one layout unit: 128 by 64 gives (128, 64). That is the element's
    // full size only where its anchors coincide, since sizeDelta is added to the anchor span.
    rt->sizeDelta = Vec2(static_cast<float>(picture->width), static_cast<float>(picture->height));
}

}  // namespace platform
