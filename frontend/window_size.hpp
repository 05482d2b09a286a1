#pragma once
// The size a window opens at when none is asked for: a phone held upright (9:16), as tall
// as nine tenths of the display allows, in whole steps of 16 pixels (540 x 960 on a display
// 1080 pixels high). Never smaller than 180 x 320.
namespace frontend {

struct WindowSize {
    int width, height;
};

inline constexpr WindowSize kOffscreenWindowSize{540, 960};

constexpr WindowSize portraitWindowSize(int displayHeight) {
    int h = (displayHeight * 9 / 10) / 16 * 16;
    if (h < 320) h = 320;
    return {h * 9 / 16, h};
}

}  // namespace frontend
