/*
 * Keeps one GL texture per image address and hands it out through get, which compares the recorded
 * buffer and size with the image's present ones and uploads only on a difference. Entries hold
 * weak references, so the cache keeps no image alive; collect deletes the textures of those gone.
 * Null and malformed images share one white texture, made on first use.
 */
#include "frontend/texture_cache.hpp"

#include <string>

#include "platform/core/log.hpp"

namespace frontend {

TextureCache::~TextureCache() {
    for (auto& [key, entry] : entries_)
        if (entry.texture) glDeleteTextures(1, &entry.texture);
    if (white_) glDeleteTextures(1, &white_);
}

GLuint TextureCache::white() {
    if (!white_) {
        const uint8_t pixel[4] = {255, 255, 255, 255};
        glGenTextures(1, &white_);
        glBindTexture(GL_TEXTURE_2D, white_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        // The default minifying filter reads mipmaps; limiting the levels to 0 makes this
        // single-level texture complete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    return white_;
}

void TextureCache::upload(Entry& entry, const platform::Texture& image) {
    // Recorded before the check, so a malformed image is not tried again until its buffer or size
    // changes.
    entry.pixels = image.rgba.data();
    entry.bytes = image.rgba.size();
    entry.width = image.width;
    entry.height = image.height;
    const bool wellFormed = image.width > 0 && image.height > 0 &&
                            image.rgba.size() == size_t(image.width) * size_t(image.height) * 4;
    if (!wellFormed) {
        if (!entry.bad)
            platform::logError("Frontend: texture \"" + image.name + "\" is " + std::to_string(image.width) + " x " +
                               std::to_string(image.height) + " but holds " + std::to_string(image.rgba.size()) +
                               " bytes; drawn white");
        entry.bad = true;
        return;
    }
    entry.bad = false;
    if (!entry.texture) glGenTextures(1, &entry.texture);
    glBindTexture(GL_TEXTURE_2D, entry.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    ++uploads_;
}

GLuint TextureCache::get(const std::shared_ptr<const platform::Texture>& texture) {
    if (!texture) return white();
    auto [it, inserted] = entries_.try_emplace(texture.get());
    Entry& entry = it->second;
    // An expired owner reveals a new image at a reused address even when buffer and size match.
    // Pixel values are not compared.
    const bool changed = inserted || entry.owner.expired() || entry.pixels != texture->rgba.data() ||
                         entry.bytes != texture->rgba.size() || entry.width != texture->width ||
                         entry.height != texture->height;
    if (changed) {
        entry.owner = texture;
        upload(entry, *texture);
    }
    return entry.bad ? white() : entry.texture;
}

void TextureCache::collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            if (it->second.texture) glDeleteTextures(1, &it->second.texture);
            // Erasing invalidates the iterator, so the walk continues from the one returned.
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace frontend
