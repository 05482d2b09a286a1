#include "frontend/png_file.hpp"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <string>

#include "platform/storage/data_files.hpp"
#include "platform/core/log.hpp"

namespace frontend {
namespace {
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), size_t(size));
}
}  // namespace

bool savePng(const std::filesystem::path& file, const RgbaImage& image) {
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != size_t(image.width) * size_t(image.height) * 4) {
        platform::logError("Frontend: cannot write \"" + file.string() + "\": the image is malformed");
        return false;
    }
    std::string bytes;
    bytes.reserve(image.rgba.size() / 4);
    if (!stbi_write_png_to_func(appendBytes, &bytes, image.width, image.height, 4, image.rgba.data(),
                                image.width * 4)) {
        platform::logError("Frontend: cannot encode \"" + file.string() + "\" as PNG");
        return false;
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!platform::writeFileAtomic(file, bytes)) {
        platform::logError("Frontend: cannot write \"" + file.string() + "\"");
        return false;
    }
    return true;
}

std::optional<RgbaImage> loadPng(const std::filesystem::path& file) {
    auto bytes = platform::readFileBytes(file);
    if (!bytes) {
        platform::logWarning("Frontend: no image at \"" + file.string() + "\"");
        return std::nullopt;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()), int(bytes->size()), &w,
                                          &h, &channels, 4);
    if (!data) {
        platform::logWarning("Frontend: \"" + file.string() + "\" is not a readable PNG");
        return std::nullopt;
    }
    RgbaImage image;
    image.width = w;
    image.height = h;
    image.rgba.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return image;
}

}  // namespace frontend
