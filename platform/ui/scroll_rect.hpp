#pragma once
// ScrollRect: a viewport (this element's RectTransform) through which a larger content
// element is dragged. Out-of-bounds content is clamped at once (Clamped), eased back over
// time (Elastic) or left where it is (Unrestricted).
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/rect_transform.hpp"

namespace platform {

class ScrollRect : public Behaviour<ScrollRect> {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds (about) that Elastic takes to bring content back

    // Drags the content by this many pixels along the enabled axes (pixels of the content's
    // parent, which are screen pixels when nothing above is scaled). Clamped stops at the edges.
    void scrollBy(Vec2 pixels);
    // Elastic: eases out-of-bounds content back towards the viewport edges, except in a frame
    // where the content was dragged; Clamped: keeps it inside.
    void lateUpdate() override;
    // Scroll position per axis: 0 with the content's lower/left edge at the viewport's, 1 with
    // its upper/right edge at the viewport's. Content no larger than the viewport reads 0.
    Vec2 normalizedPosition() const;

private:
    // How far the content must move (per enabled axis) to be back inside the bounds.
    Vec2 boundsOffset() const;
    Vec2 velocity_{0.0f};
    bool draggedThisFrame_ = false;
};

}  // namespace platform
