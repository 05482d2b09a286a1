#pragma once
// Draws the 3D scene: every usable camera of the engine in draw order, each into its
// viewport of the output or into its target texture, with the scene's mesh renderers and
// line renderers, lit by its lights, fogged by the render settings; then the camera's
// post-render hooks. Needs a current GL context.
#include <cstdint>
#include <vector>

#include "frontend/gl.hpp"

namespace platform {
class Engine;
class MeshRenderer;
}

namespace frontend {

class TextureCache;

class SceneRenderer {
public:
    explicit SceneRenderer(TextureCache& textures);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Compiles the programs and builds the shape meshes; false (error line) when GL refuses.
    bool init();
    // Draws into `target` (a framebuffer of width x height; 0 is the window). Cameras with a
    // target texture draw into an offscreen buffer of that texture's size, whose pixels are
    // read back into RenderTexture::pixels (rows top to bottom) before the post-render hooks
    // run. With no camera the output is cleared to black.
    void render(platform::Engine& engine, GLuint target, int width, int height);

    // Draws the 3D objects that sit under UI elements (render() leaves them out) over what is
    // in `target`: orthographic, in screen pixels, lit by the scene's directional lights,
    // clipped by the scroll views around them. Call it after the UI was drawn, in the same
    // frame as render(), whose gathering of objects and lights it uses.
    void renderUiMeshes(platform::Engine& engine, GLuint target, int width, int height);
    // The same for one of those objects only (the UI is drawn in pieces around them).
    void renderUiMesh(platform::Engine& engine, const platform::MeshRenderer& renderer, GLuint target, int width,
                      int height);

    // Draw calls issued by the last render() (for benchmarks and tests).
    int drawCalls() const { return drawCalls_; }

private:
    void drawUiMeshes(platform::Engine& engine, const std::vector<platform::MeshRenderer*>& renderers, GLuint target,
                      int width, int height);
    struct Impl;
    Impl* impl_ = nullptr;
    TextureCache& textures_;
    int drawCalls_ = 0;
};

}  // namespace frontend
