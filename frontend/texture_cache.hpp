#pragma once
// GPU copies of the engine's in-memory images, keyed by the image's address. An image is
// uploaded on first use and again when what lies behind the pointer changed (another image
// at a reused address, a new size or a new pixel buffer); copies of images nobody holds
// any more are freed by collect(). Needs a current GL context.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "frontend/gl.hpp"
#include "platform/rendering/texture.hpp"

namespace frontend {

class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The GL texture (RGBA8 with mipmaps) for the image. A null image or a malformed one
    // (pixel bytes not width * height * 4; an error line once) gives the white texture.
    GLuint get(const std::shared_ptr<const platform::Texture>& texture);
    // A 1 x 1 white texture, for untextured surfaces.
    GLuint white();
    // Frees the copies of images that no longer exist.
    void collect();

    size_t size() const { return entries_.size(); }
    uint64_t uploads() const { return uploads_; }

private:
    struct Entry {
        std::weak_ptr<const platform::Texture> owner;
        const uint8_t* pixels = nullptr;
        size_t bytes = 0;
        int width = 0, height = 0;
        GLuint texture = 0;
        bool bad = false;
    };
    void upload(Entry& entry, const platform::Texture& image);

    std::unordered_map<const platform::Texture*, Entry> entries_;
    GLuint white_ = 0;
    uint64_t uploads_ = 0;
};

}  // namespace frontend
