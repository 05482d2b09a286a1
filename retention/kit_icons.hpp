#pragma once
// The kit's icons, drawn in code from a picture's name: words in the name choose the shape
// and colour ("coin" a gold coin, "gem" a diamond, "usd" a banknote, "ball_red" a red ball,
// "card_moon" a crescent, …; "_bundle" draws three of them), and any other name gets a shape
// and a colour of its own from the name's hash, so different names look different.
#include <memory>
#include <string>

#include "platform/rendering/sprite.hpp"

namespace retention {

// A 96 x 96 picture on a clear background, drawn once per name and then shared.
std::shared_ptr<const platform::Sprite> kitIcon(const std::string& name);

}  // namespace retention
