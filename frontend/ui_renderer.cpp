/*
 * Turns a collected UiFrame into textured quads, all through one QuadBatch. A pass begins the
 * batch, walks the wanted items in frame order, lets images, sliders and texts add their quads,
 * puts the overlays last if there are some, and flushes. Glyph textures, the glyph list and
 * wrapped banners are kept between passes for reuse. init() must succeed before anything is drawn,
 * and the GL context must be current for setup, drawing and destruction.
 */
#include "frontend/ui_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "frontend/quad_batch.hpp"
#include "frontend/text_wrap.hpp"
#include "frontend/texture_cache.hpp"
#include "platform/rendering/sprite.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"

namespace frontend {
namespace {

using platform::Color;

// ColorTint buttons: the picture's colour is multiplied by these while held down, while the
// mouse is over it and while not interactable (the disabled tint also fades the picture).
constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1.0f};
constexpr Color kHighlightTint{0.92f, 0.92f, 0.92f, 1.0f};
constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

// Sliders without pictures of their own: a dark track across the middle, a light fill up to
// the value and a white handle at its end.
constexpr Color kSliderTrack{0.25f, 0.25f, 0.28f, 1.0f};
constexpr Color kSliderFill{0.35f, 0.7f, 1.0f, 1.0f};
constexpr Color kSliderHandle{1.0f, 1.0f, 1.0f, 1.0f};

constexpr Color kVideoPanel{0.0f, 0.0f, 0.0f, 0.85f};
constexpr Color kBannerPanel{0.08f, 0.08f, 0.1f, 0.85f};
constexpr Color kOverlayText{1.0f, 1.0f, 1.0f, 1.0f};

// Alpha is multiplied too: a picture of alpha 0.8 under the disabled tint (0.5) is drawn at 0.4.
Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The largest rectangle of the given aspect (width / height) centred in r.
PixelRect letterbox(const PixelRect& r, float aspect) {
    // The negated comparisons also catch NaN. Such input gives r back unchanged, so nothing below
    // divides by zero.
    if (!(aspect > 0) || !std::isfinite(aspect) || !(r.width > 0) || !(r.height > 0)) return r;
    // Too wide: 200 x 100 at aspect 1 keeps the height, becomes 100 wide and moves right by 50.
    if (r.width / r.height > aspect) {
        const float w = r.height * aspect;
        return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
    }
    // Too tall: 100 x 200 at aspect 2 keeps the width, becomes 50 high and moves up by 75.
    const float h = r.width / aspect;
    return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

// Whether a child of the slider's object draws its own picture (a fill or a handle image):
// then the slider is already visible and gets nothing extra.
bool hasOwnPictures(const platform::Slider& slider) {
    // Only direct children are searched. One that is inactive does not count, so hiding the
    // pictures brings the plain track and handle back.
    for (const auto& child : slider.gameObject().transform().children())
        if (const platform::GameObject* g = child.get(); g && g->activeInHierarchy() && g->getComponent<platform::Image>())
            return true;
    return false;
}

}  // namespace

struct UiRenderer::Impl {
    explicit Impl(TextureCache& t) : textures(t) {}
    // Deletes GL textures, so the context must still be current when the renderer goes.
    ~Impl() { releaseAtlases(); }

    // A GPU copy of one baked font size.
    struct AtlasTexture {
        // The key, compared by address and not by content. Entries must therefore go whenever the
        // font is loaded anew, or a new bitmap at an old address would get the wrong texture.
        const FontAtlas::Bitmap* bitmap = nullptr;
        GLuint texture = 0;
    };

    // Held by reference: the cache must outlive the renderer.
    TextureCache& textures;
    QuadBatch batch;
    FontAtlas font;
    bool ready = false;
    // Separate from `ready`: without a font, images, sliders and panels are still drawn and only
    // text is left out.
    bool fontReady = false;
    bool warnedNotReady = false;
    std::vector<AtlasTexture> atlases;
    std::vector<FontAtlas::GlyphQuad> glyphs;  // reused by every text
    std::string line;                          // reused for the overlay countdown
    int drawCalls = 0;

    void releaseAtlases() {
        for (AtlasTexture& a : atlases)
            if (a.texture) glDeleteTextures(1, &a.texture);
        atlases.clear();
    }

    // The texture of a baked size, uploaded the first time it is asked for. The coverage is
    // kept as one channel; the quad batch reads it as white with that coverage as alpha.
    GLuint atlasTexture(const FontAtlas::Bitmap& bitmap) {
        for (const AtlasTexture& a : atlases)
            if (a.bitmap == &bitmap) return a.texture;
        AtlasTexture a;
        a.bitmap = &bitmap;
        glGenTextures(1, &a.texture);
        glBindTexture(GL_TEXTURE_2D, a.texture);
        // Rows are packed one byte per pixel. With the default alignment of 4, a bitmap 510 wide
        // would be read as 512 bytes per row and come out slanted. The default is put back after
        // the upload.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, bitmap.width, bitmap.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                     bitmap.coverage.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // Only level 0 exists. Without this limit a mipmapping filter, which is GL's default,
        // would find the texture incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        atlases.push_back(a);
        return a.texture;
    }

    void text(std::string_view utf8, float fontSize, const PixelRect& rect, platform::Text::Align align, Color color,
              const std::optional<PixelRect>& clip) {
        // Fully transparent text is dropped here, before any layout or atlas upload.
        if (!fontReady || utf8.empty() || !(color.a > 0)) return;
        glyphs.clear();
        const FontAtlas::Bitmap* bitmap = font.layout(utf8, fontSize, rect, align, glyphs);
        if (!bitmap || glyphs.empty()) return;
        const GLuint texture = atlasTexture(*bitmap);
        for (const FontAtlas::GlyphQuad& g : glyphs)
            batch.quad({g.x0, g.y0, g.x1 - g.x0, g.y1 - g.y0}, g.s0, g.t0, g.s1, g.t1, color, texture, clip, true);
    }

    // The colour and sprite start as the image's own. When the item is a button's picture, the
    // button chooses the sprite for its state, and a ColorTint button also tints the colour.
    void image(const UiItem& item, const platform::Image& image, const platform::Button* pressed,
               const platform::Button* hovered) {
        Color color = image.color;
        std::shared_ptr<const platform::Sprite> sprite = image.sprite;
        if (const platform::Button* button = item.button) {
            // Held wins over hovered, and a button that is not interactable is neither, even with
            // the pointer on it.
            const bool held = button == pressed && button->interactable;
            const bool over = !held && button == hovered && button->interactable;
            sprite = button->currentSprite(held, over);
            if (button->transition == platform::Button::Transition::ColorTint) {
                if (!button->interactable)
                    color = times(color, kDisabledTint);
                else if (held)
                    color = times(color, kPressedTint);
                else if (over)
                    color = times(color, kHighlightTint);
            }
        }
        // Without a sprite or texture the white texture stands in, so the quad shows the plain
        // colour. There are then no proportions to preserve, and the rectangle stays whole.
        const platform::Texture* picture = sprite ? sprite->texture.get() : nullptr;
        const GLuint texture = picture ? textures.get(sprite->texture) : textures.white();
        PixelRect rect = item.rect;
        if (image.preserveAspect && picture && picture->width > 0 && picture->height > 0)
            rect = letterbox(rect, float(picture->width) / float(picture->height));
        batch.quad(rect, 0, 0, 1, 1, color, texture, item.clip);
    }

    void slider(const UiItem& item, const platform::Slider& slider) {
        if (hasOwnPictures(slider)) return;
        const PixelRect& r = item.rect;
        if (!(r.width > 0) || !(r.height > 0)) return;
        const GLuint white = textures.white();
        // 35% of the height, at least 4 pixels but never more than the slider has: 40 gives 14, 8
        // gives 4, 3 gives 3.
        const float trackHeight = std::min(r.height, std::max(4.0f, r.height * 0.35f));
        const PixelRect track{r.x, r.y + (r.height - trackHeight) * 0.5f, r.width, trackHeight};
        const float n = slider.normalizedValue();
        // Track, fill and handle are added in this order so that each covers the one before.
        batch.quad(track, 0, 0, 1, 1, kSliderTrack, white, item.clip);
        batch.quad({track.x, track.y, track.width * n, track.height}, 0, 0, 1, 1, kSliderFill, white, item.clip);
        const float handleWidth = std::min(r.width, std::max(4.0f, r.height * 0.6f));
        // Keeps the handle inside the slider at both ends: with x 100, width 200 and a handle of
        // 24, the full value would put it at 288 and is held at 276. Without the cap on
        // handleWidth, a narrow slider would give clamp an upper bound below its lower one.
        const float handleX = std::clamp(r.x + r.width * n - handleWidth * 0.5f, r.x, r.x + r.width - handleWidth);
        batch.quad({handleX, r.y, handleWidth, r.height}, 0, 0, 1, 1, kSliderHandle, white, item.clip);
    }

    // A banner's text wrapped to the screen, kept while the banner, the width and the size stay.
    struct Wrapped {
        std::string message, lines;
        float width = 0, size = 0;
    };
    // One slot per banner position, not per message: when a banner expires, those after it move up
    // a slot and are wrapped again.
    std::vector<Wrapped> wrapped;

    // The returned reference points into `wrapped`, so it holds only until a call with a higher
    // index makes the vector grow.
    const std::string& wrappedBanner(size_t index, const std::string& message, float width, float size) {
        if (wrapped.size() <= index) wrapped.resize(index + 1);
        Wrapped& slot = wrapped[index];
        if (slot.message != message || slot.width != width || slot.size != size) {
            slot.message = message;
            slot.width = width;
            slot.size = size;
            slot.lines = fontReady ? wrapText(message, width, [&](std::string_view piece) { return font.measure(piece, size); })
                                   : message;
        }
        return slot.lines;
    }

    // The video panel goes first, so banners stay readable on top of it. y grows upwards: the
    // title stands just above the middle, the countdown just below.
    void overlays(const Overlays& o, int width, int height) {
        const auto w = float(width), h = float(height);
        const GLuint white = textures.white();
        if (o.video) {
            batch.quad({0, 0, w, h}, 0, 0, 1, 1, kVideoPanel, white);
            const float titleSize = std::clamp(h * 0.07f, 14.0f, 72.0f);
            const float countSize = titleSize * 0.7f;
            text(o.video->title, titleSize, {0, h * 0.5f, w, titleSize * 1.4f}, platform::Text::Align::Center,
                 kOverlayText, std::nullopt);
            const float left = o.video->secondsLeft;
            // Rounded up, so 2.1 shows as 3; NaN, infinite and negative times show 0. The cap at
            // 1e9 keeps the conversion in range even where long has 32 bits.
            const long seconds = std::isfinite(left) && left > 0 ? long(std::ceil(std::min(left, 1e9f))) : 0;
            line.assign("Reward in ");
            line += std::to_string(seconds);
            text(line, countSize, {0, h * 0.5f - countSize * 1.6f, w, countSize * 1.4f},
                 platform::Text::Align::Center, kOverlayText, std::nullopt);
        }
        // A window 960 high gives 33.6, held at 32; the strip is then 57.6 high, the gap 12.8 and
        // the padding 25.6.
        const float size = std::clamp(h * 0.035f, 12.0f, 32.0f);
        const float strip = size * 1.8f, gap = size * 0.4f, pad = size * 0.8f;
        // The upper edge of the next banner, moving down as they are stacked.
        float top = h - gap;
        const float maxText = std::max(size, w - 2 * gap - 2 * pad);
        for (size_t i = 0; i < o.banners.size(); ++i) {
            const std::string& lines = wrappedBanner(i, o.banners[i], maxText, size);
            const auto count = float(1 + std::count(lines.begin(), lines.end(), '\n'));
            const float textWidth = fontReady ? font.measure(lines, size) : w * 0.5f;
            const float stripWidth = std::min(w - 2 * gap, textWidth + 2 * pad);
            // Each further line adds 1.25 font sizes: at size 32, three lines need 57.6 + 80 =
            // 137.6.
            const float height = strip + (count - 1) * size * 1.25f;
            if (top - height < 0) break;  // no room below: the rest would be off the screen
            const PixelRect panel{(w - stripWidth) * 0.5f, top - height, stripWidth, height};
            batch.quad(panel, 0, 0, 1, 1, kBannerPanel, white);
            // The panel is also the clip, so text that is too long is cut at its edge.
            text(lines, size, panel, platform::Text::Align::Center, kOverlayText, panel);
            top -= height + gap;
        }
    }
};

UiRenderer::UiRenderer(TextureCache& textures) : impl_(new Impl(textures)) {}

UiRenderer::~UiRenderer() { delete impl_; }

// May be called again to change the font: the batch is set up only once, while the font is loaded
// each time. A font that fails to load still returns true.
bool UiRenderer::init(const std::filesystem::path& fontFile) {
    if (!impl_->ready) impl_->ready = impl_->batch.init();
    if (!impl_->ready) {
        platform::logError("Frontend: the UI renderer could not be set up; the UI is not drawn");
        return false;
    }
    impl_->releaseAtlases();  // a new font bakes new bitmaps
    impl_->fontReady = impl_->font.load(fontFile);
    return true;
}

void UiRenderer::render(const UiFrame& frame, int width, int height, const platform::Button* pressed,
                        const Overlays& overlays, const platform::Button* hovered) {
    draw(frame, 0, frame.items.size(), width, height, pressed, &overlays, hovered);
}

void UiRenderer::renderItems(const UiFrame& frame, size_t from, size_t to, int width, int height,
                             const platform::Button* pressed, const platform::Button* hovered) {
    draw(frame, from, to, width, height, pressed, nullptr, hovered);
}

// Shared by render() and renderItems(); `overlays` is null for a piece, so that banners are not
// repeated with every piece.
void UiRenderer::draw(const UiFrame& frame, size_t from, size_t to, int width, int height,
                      const platform::Button* pressed, const Overlays* overlays, const platform::Button* hovered) {
    Impl& m = *impl_;
    // Reset before the early returns, so a pass that draws nothing reports 0.
    m.drawCalls = 0;
    if (!m.ready) {
        if (!m.warnedNotReady) platform::logError("Frontend: UI drawn before init(); nothing drawn");
        m.warnedNotReady = true;
        return;
    }
    if (width <= 0 || height <= 0) return;
    m.batch.begin(width, height);
    // `to` may lie past the end; a `from` at or beyond it draws no items.
    to = std::min(to, frame.items.size());
    for (size_t i = from; i < to; ++i) {
        const UiItem& item = frame.items[i];
        if (!item.component) continue;
        // The casts are unchecked: `kind` must match the component's real type, as set when the
        // frame was collected.
        switch (item.kind) {
            case UiItem::Kind::Image:
                m.image(item, static_cast<const platform::Image&>(*item.component), pressed, hovered);
                break;
            case UiItem::Kind::Slider:
                m.slider(item, static_cast<const platform::Slider&>(*item.component));
                break;
            case UiItem::Kind::Text: {
                const auto& t = static_cast<const platform::Text&>(*item.component);
                float size = t.fontSize * item.scale;
                if (t.shrinkToFit && m.fontReady && size > 0) {
                    const float wide = m.font.measure(t.text, size);
                    // Scales the size by the ratio of widths: text 300 wide at size 30 in a
                    // rectangle of 200 is drawn at 20. Text that already fits is never enlarged.
                    if (wide > item.rect.width && item.rect.width > 0) size *= item.rect.width / wide;
                }
                m.text(t.text, size, item.rect, t.alignment, t.color, item.clip);
                break;
            }
        }
    }
    if (overlays) m.overlays(*overlays, width, height);
    m.batch.flush();
    // Read after the flush, which may itself still draw.
    m.drawCalls = m.batch.drawCalls();
}

// Counts the latest pass only; for a UI drawn in pieces it is not the sum.
int UiRenderer::drawCalls() const { return impl_->drawCalls; }

}  // namespace frontend
