#pragma once
// Test double for a camera's image hook: images are plain sizes with a filter mode, and
// every temporary, release and copy is recorded.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/rendering/render_image.hpp"

namespace platform {

class RecordingRenderImage final : public RenderImage {
public:
    RecordingRenderImage(std::string name, int width, int height) : name(std::move(name)), width_(width), height_(height) {}
    std::string name;
    int width() const override { return width_; }
    int height() const override { return height_; }
    RenderTexture::FilterMode filterMode() const override { return filter_; }
    void setFilterMode(RenderTexture::FilterMode mode) override { filter_ = mode; }

private:
    int width_, height_;
    RenderTexture::FilterMode filter_ = RenderTexture::FilterMode::Bilinear;
};

class RecordingRenderImageOps final : public RenderImageOps {
public:
    struct Copy {
        std::string from, to;
        RenderTexture::FilterMode filter;  // the source's mode at the time of the copy
    };
    std::vector<std::unique_ptr<RecordingRenderImage>> temporaries;  // in the order asked for
    std::vector<std::string> released;
    std::vector<Copy> copies;
    std::vector<int> depthBitsAsked;

    RenderImage& getTemporary(int width, int height, int depthBits) override {
        depthBitsAsked.push_back(depthBits);
        temporaries.push_back(std::make_unique<RecordingRenderImage>(
            "temporary " + std::to_string(temporaries.size() + 1), std::clamp(width, 1, kMaxTextureSide),
            std::clamp(height, 1, kMaxTextureSide)));
        return *temporaries.back();
    }
    void releaseTemporary(RenderImage& image) override { released.push_back(nameOf(image)); }
    void blit(RenderImage& source, RenderImage& destination) override {
        copies.push_back({nameOf(source), nameOf(destination), source.filterMode()});
    }

private:
    static std::string nameOf(RenderImage& image) {
        auto* r = dynamic_cast<RecordingRenderImage*>(&image);
        return r ? r->name : std::string("?");
    }
};

}  // namespace platform
