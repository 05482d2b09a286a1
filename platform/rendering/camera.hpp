#pragma once
// Camera: a view of the scene from its object's transform, looking along the transform's
// forward (+z) axis with +y up. The front-end draws every usable camera, lowest depth
// first, into its viewport rectangle of the screen or into its target texture, then runs
// its post-render hooks. A camera with an image hook draws into an image of its own
// instead, and the hook writes what goes into the viewport (or target texture).
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/rendering/render_image.hpp"
#include "platform/rendering/render_texture.hpp"

namespace platform {

class Engine;

class Camera : public Behaviour<Camera> {
public:
    // Part of the output this camera covers, as fractions of the screen (0,0 = bottom left).
    struct Viewport {
        float x = 0, y = 0, width = 1, height = 1;
    };
    enum class Clear { SolidColor, Skybox, DepthOnly };

    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in world units
    float fieldOfView = 60;      // vertical, degrees
    float nearClipPlane = 0.3f, farClipPlane = 1000;
    Viewport rect;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    Clear clearFlags = Clear::SolidColor;
    int depth = 0;  // draw order: lower first
    std::shared_ptr<RenderTexture> targetTexture;  // null: draw to the screen
    // When set, the camera draws into `source` (its viewport's size) and this hook must fill
    // `destination` (the viewport of the output, or the target texture), usually with
    // ops.blit. Run by the front-end before the post-render hooks; nothing runs headless.
    using ImageHook = std::function<void(RenderImageOps& ops, RenderImage& source, RenderImage& destination)>;
    ImageHook onRenderImage;
    // Run by the front-end after it drew this camera (e.g. to copy the target texture).
    std::vector<std::function<void(Camera&)>> postRenderHooks;

    // The first usable camera whose object is tagged "MainCamera", else the first usable
    // camera, in creation order; nullptr when there is none (or no current engine).
    static Camera* main();
    static Camera* main(Engine& engine);
    // Every usable camera in drawing order (by depth; equal depths keep creation order).
    static std::vector<Camera*> allInDrawOrder(Engine& engine);
    // The same into a caller's vector (cleared first); allocates only when it must grow.
    static void allInDrawOrder(Engine& engine, std::vector<Camera*>& out);

    // World to view space (left-handed: +x right, +y up, +z ahead).
    glm::mat4 viewMatrix() const;
    // View to clip space for an output of the given width / height.
    glm::mat4 projectionMatrix(float aspect) const;
    // World point to viewport coordinates: x and y in 0..1 across the camera's view
    // (0,0 bottom left), z the distance ahead of the camera in world units.
    Vec3 worldToViewportPoint(Vec3 world, float aspect) const;

    // Runs the post-render hooks in order (the front-end calls this).
    void runPostRenderHooks();
};

}  // namespace platform
