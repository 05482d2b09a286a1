#pragma once
// Screenshots: requests the front-end fulfils after drawing the frame.
#include <string_view>

namespace platform {

class Engine;

// Asks for the current frame to be saved as a PNG file at engine.dataFolder() / fileName.
// The name must be a plain file name inside the data folder (not empty, no "/" or "\",
// no ".."); any other name logs an error and is ignored. Returns whether it was recorded.
bool captureScreenshot(Engine& engine, std::string_view fileName);

// True when fileName names a file directly inside a folder (the rule above).
bool isPlainFileName(std::string_view fileName);

}  // namespace platform
