#pragma once
// The look of each of the store's 111 cannons, drawn in code: barrel length, wheel style,
// body colour and trim all follow from the cannon number, and no two cannons share all four.
#include <memory>
#include <string>

#include "platform/core/math.hpp"
#include "platform/rendering/sprite.hpp"

namespace scenes {

struct CannonLook {
    enum class Wheel { Spoked, Solid, Twin };
    enum class Trim { Band, Stripes, Plain };
    int barrelLength = 0;  // 0 (stubby) … 3 (long)
    Wheel wheel = Wheel::Spoked;
    platform::Color body;  // one of 11 hues
    Trim trim = Trim::Band;
    platform::Color trimColor;
};

// The look of cannon n (0 … 110). The number's remainders by 4, 3 and 11 (pairwise coprime,
// so together unique below 132) pick the barrel, the wheel and the hue.
CannonLook cannonLook(int n);

// The name a player reads for cannon n: its hue, its wheels and its barrel ("Crimson Spoked
// Mortar"); like the looks, no two cannons share one. Cannon 0 is "Old Faithful".
std::string cannonDisplayName(int n);

// The picture of cannon n (a 192 x 128 sprite), drawn once per process and then shared.
std::shared_ptr<const platform::Sprite> cannonPicture(int n);

}  // namespace scenes
