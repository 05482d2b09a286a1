#pragma once
// PNG files of RGBA frames, written whole and atomically (a crash leaves the old file or
// the new one) and read back for checks.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace frontend {

struct RgbaImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom
};

// Writes the image; false (with an error line) when it is malformed or cannot be written.
bool savePng(const std::filesystem::path& file, const RgbaImage& image);
// Reads a PNG as RGBA; nullopt (with a warning) when missing or not a PNG.
std::optional<RgbaImage> loadPng(const std::filesystem::path& file);

}  // namespace frontend
