/*
 * Checks a screenshot's file name and queues a request stamped with the current frame. No file is
 * written here, so a true result means queued, not saved.
 */
#include "platform/rendering/screen_capture.hpp"

#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/rendering/render.hpp"

namespace platform {

bool isPlainFileName(std::string_view fileName) {
    if (fileName.empty() || fileName == ".") return false;
    // Refused anywhere in the name, so "a..png" fails too.
    if (fileName.find("..") != std::string_view::npos) return false;
    // The cast matters where char is signed: UTF-8 bytes above 0x7F would be negative and count as
    // control characters.
    for (char c : fileName)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

bool captureScreenshot(Engine& engine, std::string_view fileName) {
    if (!isPlainFileName(fileName)) {
        logError("Screenshot refused: \"" + std::string(fileName) + "\" is not a plain file name");
        return false;
    }
    const std::filesystem::path file = engine.dataFolder() / std::string(fileName);
    const uint64_t frame = engine.time().frameCount;
    engine.render().captureRequests.push_back({file, frame});
    log("Screenshot requested: " + file.string() + " (frame " + std::to_string(frame) + ")");
    return true;
}

}  // namespace platform
