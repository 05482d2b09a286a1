#pragma once
// The built-in ball skins: procedural, deterministic pictures that wrap around the ball
// (left edge meets right edge), and the faces of a locked skin button in the shop.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rendering/sprite.hpp"
#include "platform/rendering/texture.hpp"
#include "skins/models_controller.hpp"

namespace skins {

inline constexpr int kSkinTextureWidth = 64;
inline constexpr int kSkinTextureHeight = 32;

// Names of the built-in designs in catalogue order; the first is the starter skin:
// "Classic", "Candy Stripes", "Polka Dots", "Checkers", "Two Tone", "Rings", "Stars",
// "Zigzag", "Sunset", "Beach Ball".
const std::vector<std::string>& skinTextureNames();

// The design of that name (kSkinTextureWidth x kSkinTextureHeight RGBA, named after the
// design), built once and shared: the same object on every call. Unknown name: nullptr (warning).
std::shared_ptr<const platform::Texture> skinTexture(std::string_view name);

// Every built-in design as a configured skin list in catalogue order (a scene's `modelsInfo`).
std::vector<ModelSkinInfo> builtInModelSkins();

// Faces of a locked skin's button (96 x 96, padlock on a rounded square): normal and pressed.
// Sprite and texture names: "Locked Button Dark", "Locked Button Light". Shared like the skins.
std::shared_ptr<const platform::Sprite> darkLockedButtonSprite();
std::shared_ptr<const platform::Sprite> lightLockedButtonSprite();

}  // namespace skins
