#pragma once
// The building pieces every game's screens are made of: a pinned element, a label, a panel
// and a titled panel, a button whose label always fits it, a counter with its icon, a dialog
// that shuts off what lies behind it, and a strip that scrolls (with arrows that say so).
//
// Every piece is pinned to a point of its parent's rectangle (`Place::anchor`, one of the
// k… points below) and sits `at` layout units from that point, `size` big. A screen made
// this way keeps each group at its edge when the screen turns from upright to sideways:
// pin the title to kTop, the controls to kBottom, the counters to the top corners.
//
// A Style carries one game's colours and its button tap; pass the same Style to every
// piece of a game so the look and the sound are decided in one place.
//
//     const ui::Style style{...};
//     ui::Counter coins = ui::counter(engine, canvas, "CoinCounter", {ui::kTopRight, {-110, -60}, {190, 64}},
//                                     coinColour, style);
//     ui::button(engine, canvas, "PlayButton", {ui::kBottom, {0, 240}, {420, 110}}, "PLAY", play, style);
//     ui::Dialog d = ui::dialog(engine, canvas, "NotEnough", {520, 300}, "NOT ENOUGH COINS", style);
//     ui::button(engine, d.box, "Close", {ui::kBottom, {0, 60}, {200, 70}}, "OK", close, style);
#include <functional>
#include <string>

#include "platform/core/math.hpp"

namespace platform {
class Engine;
class GameObject;
class Text;
class Button;
class Image;
class RectTransform;
class ScrollRect;
}  // namespace platform

namespace scenes::ui {

// Points of the parent's rectangle a piece is pinned to (x, y as fractions of its size).
inline const platform::Vec2 kCentre{0.5f, 0.5f};
inline const platform::Vec2 kTop{0.5f, 1}, kBottom{0.5f, 0}, kLeft{0, 0.5f}, kRight{1, 0.5f};
inline const platform::Vec2 kTopLeft{0, 1}, kTopRight{1, 1}, kBottomLeft{0, 0}, kBottomRight{1, 0};

// Where a piece sits: its centre `at` layout units from the `anchor` point of its parent,
// `size` layout units big.
struct Place {
    platform::Vec2 anchor = kCentre;
    platform::Vec2 at{0.0f};
    platform::Vec2 size{100.0f, 100.0f};
};

// One game's look and feel.
struct Style {
    platform::Color panel{1, 1, 1, 1};             // panels and dialog boxes
    platform::Color button{1.0f, 0.80f, 0.30f, 1};  // button faces
    platform::Color ink{0.15f, 0.15f, 0.2f, 1};     // text on panels and buttons
    platform::Color accent{0.90f, 0.30f, 0.35f, 1};  // titles and highlights
    platform::Color backdrop{0, 0, 0, 0.55f};       // the dimmed screen behind a dialog
    float buttonFontSize = 32;
    // Runs after every button's own work (its tap sound); empty: buttons are silent.
    std::function<void()> tap;
};

// A canvas laid out for a phone held upright: `reference` (e.g. 720 x 1280) is matched by
// the screen's shorter side, so sizes stay when the screen turns and the longer side gives
// the groups pinned to the edges their room.
platform::GameObject& uprightCanvas(platform::Engine& engine, std::string name, platform::Vec2 reference);

// Pins an element to one point of its parent (both anchors there).
platform::GameObject& pin(platform::GameObject& element, platform::Vec2 anchor);
// An empty element (a RectTransform) at a place: a group to pin other pieces into.
platform::GameObject& element(platform::Engine& engine, platform::GameObject& parent, std::string name,
                              const Place& place);
// An empty element stretched over the whole of its parent: a screen's layer.
platform::GameObject& fullScreen(platform::Engine& engine, platform::GameObject& parent, std::string name);

// A line of text; `fit` shrinks it to its width when it is longer (names, prices, notices).
platform::Text& label(platform::Engine& engine, platform::GameObject& parent, std::string name, const Place& place,
                      std::string text, float fontSize, platform::Color color, bool fit = false);
// A plain coloured rectangle.
platform::GameObject& panel(platform::Engine& engine, platform::GameObject& parent, std::string name,
                            const Place& place, platform::Color color);
// A panel in the style's colour with a title along its top in the accent colour; the
// title is the child "<name>Title", `titleSize` high, and fits the panel's width.
platform::GameObject& titledPanel(platform::Engine& engine, platform::GameObject& parent, std::string name,
                                  const Place& place, std::string title, const Style& style, float titleSize = 56);

// A button in the style's colour whose child "Label" (ink, `fontSize` or the style's size)
// is kept inside the button with a margin and shrinks to fit its width, so a long or
// translated text never spills out. A press runs onClick (may be empty), then style.tap.
platform::Button& button(platform::Engine& engine, platform::GameObject& parent, std::string name,
                         const Place& place, std::string text, std::function<void()> onClick, const Style& style,
                         float fontSize = 0);
// The Text of a button made by button() (or platform::createButton), or nullptr.
platform::Text* buttonLabel(platform::Button& button);

// A count shown with its icon: a box, a square icon at its left in `iconColor`, the number
// to the icon's right. The caller keeps the Text up to date.
struct Counter {
    platform::GameObject& box;
    platform::Image& icon;
    platform::Text& value;
};
Counter counter(platform::Engine& engine, platform::GameObject& parent, std::string name, const Place& place,
                platform::Color iconColor, const Style& style, platform::Color boxColor = {1, 1, 1, 0.85f});

// A dialog over the whole screen: "<name>" is a dimmed backdrop over `parent` (the canvas)
// that takes every tap meant for what lies behind it; `box` is the titled panel centred on
// it, `size` big, that holds the dialog's own labels and buttons. The dialog starts shown;
// set root inactive to hide it.
struct Dialog {
    platform::GameObject& root;
    platform::GameObject& box;
};
Dialog dialog(platform::Engine& engine, platform::GameObject& parent, std::string name, platform::Vec2 size,
              std::string title, const Style& style);

// A scroll view with its content: `view` clips and is dragged or wheeled, `content` (a
// child of view, pinned to its left edge for a horizontal strip, its top edge for a vertical
// one) holds the items and is as big as the caller makes it.
struct Strip {
    platform::GameObject& view;
    platform::ScrollRect& scroll;
    platform::RectTransform& content;
};
Strip scrollStrip(platform::Engine& engine, platform::GameObject& parent, std::string name, const Place& place,
                  bool horizontal, platform::Color color);
// Arrow buttons "<name>Back" and "<name>Forward" at the two ends of a horizontal strip (or
// above and below a vertical one), `size` big, just outside it in `strip.view`'s parent:
// each press moves the content one `step` (layout units) towards its end.
void stripArrows(platform::Engine& engine, const Strip& strip, std::string name, platform::Vec2 size, float step,
                 const Style& style);
// The same for a view whose ScrollRect comes later (added by a component on its first
// frame): each press looks it up on `view`; without one a press does nothing.
void stripArrows(platform::Engine& engine, platform::GameObject& view, bool horizontal, std::string name,
                 platform::Vec2 size, float step, const Style& style);

}  // namespace scenes::ui
