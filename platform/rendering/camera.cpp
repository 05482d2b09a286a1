#include "platform/rendering/camera.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"

namespace platform {

Camera* Camera::main() {
    if (!Engine::hasCurrent()) return nullptr;
    return main(Engine::current());
}

Camera* Camera::main(Engine& engine) {
    Camera* first = nullptr;
    for (Camera* c : engine.findObjectsOfType<Camera>()) {
        if (c->compareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

std::vector<Camera*> Camera::allInDrawOrder(Engine& engine) {
    std::vector<Camera*> cameras;
    allInDrawOrder(engine, cameras);
    return cameras;
}

void Camera::allInDrawOrder(Engine& engine, std::vector<Camera*>& out) {
    engine.findObjectsOfType(out);
    // Insertion sort: stable, in place (no scratch buffer), and there are only a few cameras.
    for (size_t i = 1; i < out.size(); ++i) {
        Camera* c = out[i];
        size_t j = i;
        for (; j > 0 && out[j - 1]->depth > c->depth; --j) out[j] = out[j - 1];
        out[j] = c;
    }
}

glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    const Vec3 eye = t.position();
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    if (!(aspect > 0) || !std::isfinite(aspect)) aspect = 1;
    const float nearPlane = nearClipPlane > 0 ? nearClipPlane : 0.01f;
    const float farPlane = farClipPlane > nearPlane ? farClipPlane : nearPlane + 1;
    if (orthographic) {
        const float h = orthographicSize;
        return glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, nearPlane, farPlane);
    }
    const float fov = std::clamp(fieldOfView, 0.01f, 179.0f);
    return glm::perspectiveLH_NO(glm::radians(fov), aspect, nearPlane, farPlane);
}

Vec3 Camera::worldToViewportPoint(Vec3 world, float aspect) const {
    const Vec4 view = viewMatrix() * Vec4(world, 1.0f);
    const Vec4 clip = projectionMatrix(aspect) * view;
    // A point in the camera's own plane has no perspective divide; it is left undivided.
    const float w = std::abs(clip.w) > 1e-7f ? clip.w : 1.0f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

void Camera::runPostRenderHooks() {
    // Index loop: a hook may add further hooks, which then run in this pass too.
    for (size_t i = 0; i < postRenderHooks.size(); ++i) {
        auto hook = postRenderHooks[i];
        if (hook) hook(*this);
    }
}

}  // namespace platform
