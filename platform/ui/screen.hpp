#pragma once
// The screen the UI is laid out on, in pixels. The front-end sets it from its window;
// tests and bots keep the default. Reached through engine().screen().
namespace platform {

struct Screen {
    int width = 1280;
    int height = 720;
};

}  // namespace platform
