/*
 * Queues tinted rectangles as triangles on the CPU and draws them with one small shader program.
 * After init(), a frame runs begin(), then quad() calls, then a closing flush(). quad() itself
 * flushes when the texture, coverage mode or clip changes, so rectangles are drawn in the order
 * they were queued, but the last batch waits for the caller's flush().
 */
#include "frontend/quad_batch.hpp"

#include <cmath>

#include "frontend/gl_program.hpp"

namespace frontend {
namespace {

const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform bool uCoverage;
out vec4 outColor;
void main() {
    vec4 t = texture(uTex, vUv);
    if (uCoverage) t = vec4(1.0, 1.0, 1.0, t.r);
    outColor = t * vColor;
}
)";

// Two absent clips match. Fields are compared exactly, so a tiny difference costs one more draw
// call but never a wrong clip.
bool sameClip(const std::optional<PixelRect>& a, const std::optional<PixelRect>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    return a->x == b->x && a->y == b->y && a->width == b->width && a->height == b->height;
}

}  // namespace

QuadBatch::~QuadBatch() {
    if (program_) glDeleteProgram(program_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (sampler_) glDeleteSamplers(1, &sampler_);
}

bool QuadBatch::init() {
    program_ = buildProgram("ui", kVertex, kFragment);
    if (!program_) return false;
    screenLoc_ = glGetUniformLocation(program_, "uScreen");
    coverageLoc_ = glGetUniformLocation(program_, "uCoverage");
    glUseProgram(program_);
    // The sampler uniform stays with the program, so setting it once is enough; flush() binds the
    // texture to the same unit 0.
    glUniform1i(glGetUniformLocation(program_, "uTex"), 0);

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    // Each attribute pointer call below records the buffer bound at that moment, so vbo_ must be
    // bound first. The offsets follow Vertex: position at byte 0, texture coordinates at 8, colour
    // at 16, with a stride of 32.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = GLsizei(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);

    glGenSamplers(1, &sampler_);
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

void QuadBatch::begin(int width, int height) {
    // A size of at least 1 keeps the vertex shader's division by uScreen defined. Quads still
    // queued are dropped, not drawn.
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
    vertices_.clear();
    texture_ = 0;
    clip_.reset();
    drawCalls_ = 0;
}

void QuadBatch::quad(const PixelRect& r, float s0, float t0, float s1, float t1, platform::Color c, GLuint texture,
                     const std::optional<PixelRect>& clip, bool coverage) {
    // The negated comparisons reject NaN along with zero and negative values.
    if (!(r.width > 0) || !(r.height > 0) || !(c.a > 0)) return;
    if (clip && (!(clip->width > 0) || !(clip->height > 0))) return;
    if (!vertices_.empty() && (texture != texture_ || coverage != coverage_ || !sameClip(clip, clip_))) flush();
    texture_ = texture;
    coverage_ = coverage;
    clip_ = clip;
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    // t grows downwards in the image while y grows upwards on screen.
    const Vertex bl{x0, y0, s0, t1, c.r, c.g, c.b, c.a}, br{x1, y0, s1, t1, c.r, c.g, c.b, c.a};
    const Vertex tr{x1, y1, s1, t0, c.r, c.g, c.b, c.a}, tl{x0, y1, s0, t0, c.r, c.g, c.b, c.a};
    vertices_.insert(vertices_.end(), {bl, br, tr, bl, tr, tl});
}

void QuadBatch::flush() {
    if (vertices_.empty()) return;
    glUseProgram(program_);
    glUniform2f(screenLoc_, float(width_), float(height_));
    glUniform1i(coverageLoc_, coverage_ ? 1 : 0);
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour blends by source alpha, while alpha accumulates coverage: 0.5 over 0.5 gives 0.5 +
    // 0.5 * 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (clip_) {
        glEnable(GL_SCISSOR_TEST);
        // The scissor takes whole pixels, so the clip is rounded outwards: x 10.4 with width 5.2
        // ends at 15.6 and becomes 10 to 16, width 6.
        const auto x0 = GLint(std::floor(clip_->x)), y0 = GLint(std::floor(clip_->y));
        const auto x1 = GLint(std::ceil(clip_->x + clip_->width)), y1 = GLint(std::ceil(clip_->y + clip_->height));
        glScissor(x0, y0, x1 - x0, y1 - y0);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindSampler(0, sampler_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
    glBindVertexArray(0);
    // A bound sampler object overrides the texture's own filtering and wrapping on that unit, so
    // it is unbound for later drawing code.
    glBindSampler(0, 0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    vertices_.clear();
    ++drawCalls_;
}

}  // namespace frontend
