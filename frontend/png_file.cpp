/*
 * Turns RGBA frames into PNG bytes and stores them, and reads images back. Saving checks the pixel
 * buffer against its stated size, encodes into an in-memory string and only then touches the disk,
 * so a failed encode leaves the target file alone. The build picks one of two encoders with the
 * same signature; decoding goes through stb in both builds.
 */
#include "frontend/png_file.hpp"

#ifdef __EMSCRIPTEN__
#include <stb/stb_image_write.h>
#else
#include <png.h>
#endif
#include <stb/stb_image.h>

#include <string>

#include "platform/storage/data_files.hpp"
#include "platform/core/log.hpp"

namespace frontend {
namespace {

#ifdef __EMSCRIPTEN__
// The browser build has no libpng; stb's encoder at its fastest level does the same job.
void appendStbBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

bool encodePng(const RgbaImage& image, std::string& out) {
    stbi_write_png_compression_level = 1;
    return stbi_write_png_to_func(appendStbBytes, &out, image.width, image.height, 4, image.rgba.data(),
                                  image.width * 4) != 0;
}
#else
void appendBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), size);
}
void noFlush(png_structp) {}
// libpng does not allow its error handler to return, so this logs the message and jumps back to
// the setjmp point in encodePng, which frees the structs and reports failure.
void onPngError(png_structp png, png_const_charp message) {
    platform::logError(std::string("Frontend: PNG encoder: ") + message);
    png_longjmp(png, 1);
}
void onPngWarning(png_structp, png_const_charp) {}

// Encodes with the fastest zlib level and the "sub" filter: screen frames are mostly flat
// colour, which this keeps small at a fraction of the default level's time.
bool encodePng(const RgbaImage& image, std::string& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // setjmp yields 0 on the direct pass and non-zero when onPngError jumps here. It must precede
    // the calls below that can fail; png and info are set before it, so both are still valid after
    // a jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendBytes, noFlush);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    // Sub stores each byte as its difference from the same channel one pixel to the left, so a red
    // run of 200, 200, 200 becomes 200, 0, 0.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    const size_t stride = size_t(image.width) * 4;
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, const_cast<png_bytep>(image.rgba.data() + size_t(y) * stride));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
#endif

}  // namespace

bool savePng(const std::filesystem::path& file, const RgbaImage& image) {
    // The encoders read height rows of width * 4 bytes straight from the buffer, so a shorter one
    // would be read past its end. Widening to size_t first keeps the product from overflowing int.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != size_t(image.width) * size_t(image.height) * 4) {
        platform::logError("Frontend: cannot write \"" + file.string() + "\": the image is malformed");
        return false;
    }
    std::string bytes;
    bytes.reserve(image.rgba.size() / 4);
    if (!encodePng(image, bytes)) {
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
    // The last argument asks for four channels whatever the file holds, so the copy below can take
    // w * h * 4 bytes.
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
