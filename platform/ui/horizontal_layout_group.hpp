#pragma once
// HorizontalLayoutGroup: lays out this element's active child elements in a row, left to
// right in child order, with `spacing` between them and `padding` inside the edges. Each
// child is anchored to the left-middle of this element and keeps its own size; its height is
// centred between the top and bottom padding. With fitWidth the element's own width is set
// to what the row needs, so a scroll view that holds it as content scrolls the real row.
// The layout runs every frame after all movement, and at once through layout().
#include "platform/core/component.hpp"

namespace platform {

class HorizontalLayoutGroup : public Behaviour<HorizontalLayoutGroup> {
public:
    struct Padding {
        float left = 0, right = 0, top = 0, bottom = 0;
    };

    Padding padding;
    float spacing = 0;
    bool fitWidth = true;

    // Places the children now; returns the width the row needs (padding included).
    float layout();
    void lateUpdate() override { layout(); }
};

}  // namespace platform
