#pragma once
// Material: how a surface is drawn, as named colour and texture properties. A value type:
// copying a material copies its properties (textures themselves are shared, read-only).
// Properties live in small flat lists, so reads never allocate.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/rendering/texture.hpp"

namespace platform {

class Material {
public:
    static constexpr std::string_view kBaseColor = "_BaseColor";  // the main colour property
    static constexpr std::string_view kMainTex = "_MainTex";      // the main texture property

    Material() = default;
    explicit Material(Color baseColor) { setColor(baseColor); }

    std::string name;

    // Sets or replaces a colour property.
    void setColor(std::string_view property, Color color);
    // The colour property, or white when it was never set.
    Color getColor(std::string_view property) const;
    bool hasColor(std::string_view property) const;

    // Sets or replaces a texture property (nullptr stores "no texture").
    void setTexture(std::string_view property, std::shared_ptr<const Texture> texture);
    // The texture property, or nullptr when absent.
    std::shared_ptr<const Texture> getTexture(std::string_view property) const;
    bool hasTexture(std::string_view property) const;

    // The main colour ("_BaseColor") and main texture ("_MainTex").
    Color color() const { return getColor(kBaseColor); }
    void setColor(Color color) { setColor(kBaseColor, color); }
    std::shared_ptr<const Texture> mainTexture() const { return getTexture(kMainTex); }
    void setMainTexture(std::shared_ptr<const Texture> texture) { setTexture(kMainTex, std::move(texture)); }

    // Every property in the order it was first set (the front-end walks these).
    const std::vector<std::pair<std::string, Color>>& colors() const { return colors_; }
    const std::vector<std::pair<std::string, std::shared_ptr<const Texture>>>& textures() const { return textures_; }

private:
    std::vector<std::pair<std::string, Color>> colors_;
    std::vector<std::pair<std::string, std::shared_ptr<const Texture>>> textures_;
};

}  // namespace platform
