#pragma once
// A snapshot of what the UI shows this frame: every usable Image, Text and Slider in
// drawing order, with its pixel rectangle and the clip of the scroll views around it, and
// the buttons, scroll views and sliders a pointer can reach. Built fresh when needed; the pointers
// are valid only until the scene changes (never keep them across frames).
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/ui/rect_transform.hpp"

namespace platform {
class Engine;
class Component;
class Button;
class Canvas;
class Image;
class ScrollRect;
class Slider;
class MeshRenderer;
}  // namespace platform

namespace frontend {

using PixelRect = platform::RectTransform::Rect;  // screen pixels, origin bottom-left

struct UiItem {
    enum class Kind { Image, Text, Slider };
    Kind kind = Kind::Image;
    const platform::Component* component = nullptr;  // the Image, Text or Slider
    PixelRect rect;
    std::optional<PixelRect> clip;             // visible part of the screen, when inside a scroll view
    float scale = 1;                           // screen pixels per layout unit (scaled elements)
    const platform::Button* button = nullptr;  // for an Image: the button it is the picture of
};

struct UiTarget {
    platform::Component* component = nullptr;  // a Button or a ScrollRect
    PixelRect rect;
    std::optional<PixelRect> clip;
};

// A 3D object placed under a UI element: drawn once the first `drawAfter` items are, so
// the elements that come later in the tree (panels, menus) cover it.
struct UiMesh {
    const platform::MeshRenderer* renderer = nullptr;
    size_t drawAfter = 0;
};

struct UiFrame {
    std::vector<UiItem> items;          // back to front
    std::vector<UiMesh> meshes;         // in the same order, each with its place among the items
    std::vector<UiTarget> buttons;      // usable buttons, back to front
    std::vector<UiTarget> scrollRects;  // usable scroll views, back to front
    std::vector<UiTarget> sliders;      // usable sliders, back to front
};

// Walks every usable canvas (lower sortingOrder first, then creation order) depth first in
// hierarchy order: an object's Image, then its Slider, then its Text (or its MeshRenderer,
// for an object below a UI element), then its children.
// The children of a ScrollRect are clipped to its rectangle.
UiFrame collectUi(platform::Engine& engine);

// The same walk into a frame kept between calls, so that a steady frame reuses its storage
// (drawing a frame allocates nothing). The frame is valid until the next collect().
class UiCollector {
public:
    const UiFrame& collect(platform::Engine& engine);

    // A button's picture: the Image it shows its states on.
    struct Picture {
        const platform::Image* image;
        uint32_t order;  // of the button among all: a later button of the same picture wins
        const platform::Button* button;
    };

private:
    UiFrame frame_;
    std::vector<platform::Button*> buttons_;
    std::vector<Picture> pictures_;  // sorted by image, then order
    std::vector<platform::Canvas*> canvases_;
};

// The topmost entry whose rectangle (within its clip) holds the point, or nullptr.
platform::Button* topmostButton(const UiFrame& frame, platform::Vec2 point);
platform::ScrollRect* topmostScrollRect(const UiFrame& frame, platform::Vec2 point);
platform::Slider* topmostSlider(const UiFrame& frame, platform::Vec2 point);

// The overlap of two rectangles (zero size when they do not meet).
PixelRect intersect(const PixelRect& a, const PixelRect& b);
bool contains(const PixelRect& r, platform::Vec2 point);

}  // namespace frontend
