#pragma once
// The GPU side of cameras' image hooks: the image a camera draws into, the region of the
// output it must fill, temporary targets (pooled across frames by size) and whole-frame
// copies between them with the source's filter. Needs a current GL context.
#include <memory>
#include <vector>

#include "frontend/gl.hpp"
#include "platform/rendering/render_image.hpp"

namespace platform {
class Camera;
}

namespace frontend {

// A rectangle of a framebuffer, owned (with its own colour texture and depth buffer) or a
// view of someone else's (the output, a target texture's buffer).
class GpuImage final : public platform::RenderImage {
public:
    GpuImage(GLuint fbo, int x, int y, int width, int height) : fbo_(fbo), x_(x), y_(y), width_(width), height_(height) {}
    ~GpuImage() override;
    GpuImage(const GpuImage&) = delete;
    GpuImage& operator=(const GpuImage&) = delete;

    // An owned image of this size; nullptr (error line) when GL cannot make it.
    static std::unique_ptr<GpuImage> create(int width, int height, bool withDepth);

    int width() const override { return width_; }
    int height() const override { return height_; }
    platform::RenderTexture::FilterMode filterMode() const override { return filter_; }
    void setFilterMode(platform::RenderTexture::FilterMode mode) override { filter_ = mode; }

    GLuint framebuffer() const { return fbo_; }
    int x() const { return x_; }
    int y() const { return y_; }
    // Moves a view onto another rectangle (owned images keep theirs).
    void place(GLuint fbo, int x, int y, int width, int height);

private:
    GpuImage() = default;
    GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    bool owned_ = false;
    platform::RenderTexture::FilterMode filter_ = platform::RenderTexture::FilterMode::Bilinear;
};

class GpuImageOps final : public platform::RenderImageOps {
public:
    GpuImageOps() = default;
    ~GpuImageOps() override = default;

    platform::RenderImage& getTemporary(int width, int height, int depthBits) override;
    void releaseTemporary(platform::RenderImage& image) override;
    void blit(platform::RenderImage& source, platform::RenderImage& destination) override;

    // The image a hooked camera draws into: an owned image of this size with depth, kept for
    // later frames while cameras of that size use it. nullptr when GL cannot make one.
    GpuImage* cameraImage(int width, int height);
    // Runs the camera's hook from `source` to `destination`; temporaries it kept are taken
    // back (warning once). Leaves GL_FRAMEBUFFER unbound from any temporary.
    void run(platform::Camera& camera, GpuImage& source, GpuImage& destination);
    // Frees pooled images nobody used in the last frame (call once per frame).
    void endFrame();

private:
    struct Pooled {
        std::unique_ptr<GpuImage> image;
        bool inUse = false;
        bool usedThisFrame = false;
    };
    std::vector<Pooled> temporaries_;
    std::vector<Pooled> cameraImages_;  // by size; cameras draw one after another
    bool warnedKept_ = false;
    bool warnedSelfCopy_ = false;
};

}  // namespace frontend
