#pragma once
// Canvas: the root of a UI tree. Its rectangle is the whole screen; the RectTransforms
// below it are laid out against that rectangle.
#include "platform/component.hpp"

namespace platform {

class Canvas : public Behaviour<Canvas> {
public:
    int sortingOrder = 0;  // canvases with a higher order are drawn on top
};

}  // namespace platform
