#pragma once
// Scene-wide rendering settings the front-end reads each frame: fog, ambient light and
// pending screen captures.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/core/math.hpp"

namespace platform {

struct RenderSettings {
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f;  // exponential fog
    Color ambientLight{0.2f, 0.2f, 0.2f, 1};

    // A request to save a frame as a PNG file, made in the given frame. The front-end
    // writes the file after drawing and removes the request; without a front-end the
    // requests stay here.
    struct CaptureRequest {
        std::filesystem::path file;
        uint64_t frame;
    };
    std::vector<CaptureRequest> captureRequests;
};

}  // namespace platform
