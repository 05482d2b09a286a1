/*
 * Stores and looks up colours and textures in two separate lists, so one name can hold both a
 * colour and a texture. Every lookup by name is a linear search; setters overwrite a match in
 * place or append, which keeps names unique within each list.
 */
#include "platform/rendering/material.hpp"

#include <algorithm>

namespace platform {

namespace {

// List deduces as const or non-const, so one search gives setters a writable iterator and getters
// a read-only one.
template <class List>
auto findProperty(List& list, std::string_view property) {
    return std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == property; });
}

}  // namespace

void Material::setColor(std::string_view property, Color color) {
    if (auto it = findProperty(colors_, property); it != colors_.end())
        it->second = color;
    else
        colors_.emplace_back(std::string(property), color);
}

Color Material::getColor(std::string_view property) const {
    auto it = findProperty(colors_, property);
    return it != colors_.end() ? it->second : Color::white();
}

bool Material::hasColor(std::string_view property) const { return findProperty(colors_, property) != colors_.end(); }

void Material::setTexture(std::string_view property, std::shared_ptr<const Texture> texture) {
    if (auto it = findProperty(textures_, property); it != textures_.end())
        it->second = std::move(texture);
    else
        textures_.emplace_back(std::string(property), std::move(texture));
}

std::shared_ptr<const Texture> Material::getTexture(std::string_view property) const {
    auto it = findProperty(textures_, property);
    return it != textures_.end() ? it->second : nullptr;
}

// Also true when the stored texture is nullptr, a case getTexture cannot tell from an absent
// property.
bool Material::hasTexture(std::string_view property) const {
    return findProperty(textures_, property) != textures_.end();
}

}  // namespace platform
