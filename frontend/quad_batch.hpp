#pragma once
// Batched textured, tinted screen rectangles for the UI and the front-end's overlays,
// drawn with alpha blending in screen pixels (origin bottom-left). Quads that share a
// texture and a clip rectangle go out in one draw call. Needs a current GL context.
#include <optional>
#include <vector>

#include "platform/core/math.hpp"
#include "frontend/gl.hpp"
#include "frontend/ui_frame.hpp"

namespace frontend {

class QuadBatch {
public:
    QuadBatch() = default;
    ~QuadBatch();
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;

    // Compiles the program and makes the buffers; false (error line) when GL refuses.
    bool init();
    // Starts drawing over a target of this size (the bound framebuffer).
    void begin(int width, int height);
    // A rectangle showing the texture's (s0,t0)-(s1,t1) part (t = 0 at the image's top row),
    // multiplied by the colour, visible only inside clip when one is given. A coverage texture
    // holds one channel (red) that is read as white with that coverage as alpha (glyphs).
    void quad(const PixelRect& rect, float s0, float t0, float s1, float t1, platform::Color color, GLuint texture,
              const std::optional<PixelRect>& clip = std::nullopt, bool coverage = false);
    // Sends what is queued; begin() starts over.
    void flush();
    // Draw calls issued since begin().
    int drawCalls() const { return drawCalls_; }

private:
    struct Vertex {
        float x, y, s, t, r, g, b, a;
    };
    GLuint program_ = 0, vao_ = 0, vbo_ = 0, sampler_ = 0;
    GLint screenLoc_ = -1, coverageLoc_ = -1;
    std::vector<Vertex> vertices_;
    GLuint texture_ = 0;
    bool coverage_ = false;
    std::optional<PixelRect> clip_;
    int width_ = 1, height_ = 1;
    int drawCalls_ = 0;
};

}  // namespace frontend
