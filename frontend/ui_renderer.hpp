#pragma once
// Draws the UI over the 3D scene: every usable canvas's images (sprites, colours, the
// pressed face of a held button), sliders and text labels in a real font, clipped to the
// scroll views around them; then the front-end's overlays. Needs a current GL context.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "frontend/font_atlas.hpp"
#include "frontend/gl.hpp"
#include "frontend/ui_frame.hpp"

namespace platform {
class Engine;
class Button;
}

namespace frontend {

class TextureCache;

// What the front-end shows on top of the game, drawn last.
struct Overlays {
    // A rewarded video playing: a full-screen dark panel with a title and a countdown.
    struct Video {
        std::string title;       // e.g. "Rewarded video"
        float secondsLeft = 0;   // shown rounded up
    };
    std::optional<Video> video;
    // Banners stacked from the top of the screen (notifications, "Saved to ..." messages).
    std::vector<std::string> banners;
};

class UiRenderer {
public:
    explicit UiRenderer(TextureCache& textures);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Compiles the program and reads the font; false (error line) when GL refuses. A
    // missing font is not fatal: text is then not drawn (one error line).
    bool init(const std::filesystem::path& fontFile = kDefaultFontFile);
    // Draws `frame` (collected this frame with collectUi) over the bound framebuffer of
    // width x height. `pressed` is the button the pointer holds down (drawn with its pressed
    // face), `hovered` the one the mouse is over (its highlighted face); either may be nullptr.
    void render(const UiFrame& frame, int width, int height, const platform::Button* pressed,
                const Overlays& overlays = {}, const platform::Button* hovered = nullptr);
    // Draws only the items [from, to) of `frame`, without overlays: the UI in pieces, with
    // the 3D objects placed on it drawn in between.
    void renderItems(const UiFrame& frame, size_t from, size_t to, int width, int height,
                     const platform::Button* pressed, const platform::Button* hovered = nullptr);

    int drawCalls() const;

private:
    void draw(const UiFrame& frame, size_t from, size_t to, int width, int height, const platform::Button* pressed,
              const Overlays* overlays, const platform::Button* hovered);
    struct Impl;
    Impl* impl_ = nullptr;
};

}  // namespace frontend
