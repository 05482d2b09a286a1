/*
 * Paints the coin pixel by pixel on a transparent square during the first call and hands out that
 * same sprite afterwards.
 */
#include "scenes/coin_icon.hpp"

#include "platform/rendering/texture.hpp"

namespace scenes {

std::shared_ptr<const platform::Sprite> coinIcon() {
    static const std::shared_ptr<const platform::Sprite> icon = [] {
        constexpr int kSide = 64;
        const platform::Color rim{0.80f, 0.55f, 0.05f, 1}, face{1.00f, 0.82f, 0.20f, 1}, shine{1.0f, 0.93f, 0.55f, 1};
        platform::Texture t = platform::makeSolidTexture("coin", kSide, kSide, platform::Color::clear());
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // Distances run from the pixel's centre to the middle of the square and stay
                // squared, which spares a root.
                const float dx = x + 0.5f - kSide / 2.0f, dy = y + 0.5f - kSide / 2.0f;
                const float d2 = dx * dx + dy * dy;
                if (d2 > 31.0f * 31.0f) continue;
                // Radius 31 of a possible 32 keeps a clear margin; the rim takes the outer 6
                // pixels.
                platform::Color c = d2 > 25.0f * 25.0f ? rim : face;
                if (d2 < 16.0f * 16.0f && dx < -4 && dy < -4) c = shine;  // light from the top left
                platform::setTexturePixel(t, x, y, c);
            }
        auto sprite = std::make_shared<platform::Sprite>();
        sprite->name = "coin";
        sprite->texture = std::make_shared<const platform::Texture>(std::move(t));
        return std::shared_ptr<const platform::Sprite>(std::move(sprite));
    }();
    return icon;
}

}  // namespace scenes
