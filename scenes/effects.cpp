/*
 * Animates objects from elapsed time. Burst and ParticleBurst record starting values in start and
 * compute each frame's scale from those, so rounding does not build up. Burst alone runs on
 * unscaled time and so continues while the game's time scale is zero.
 */
#include "scenes/effects.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/rendering/mesh_renderer.hpp"

namespace scenes {

using namespace platform;

void Spin::update() {
    transform().rotate(Vec3(0, 1, 0), degreesPerSecond * engine().time().deltaTime, Space::World);
}

void Burst::start() { base_ = transform().localScale(); }

void Burst::update() {
    elapsed_ += engine().time().unscaledDeltaTime;
    // A duration of zero or less jumps straight to the end instead of dividing by it. With growTo
    // 3, t = 0.5 gives twice the starting scale.
    float t = seconds > 0 ? std::min(1.0f, elapsed_ / seconds) : 1.0f;
    transform().setLocalScale(base_ * (1.0f + (growTo - 1.0f) * t));
}

void ParticleBurst::start() {
    Transform& t = transform();
    count_ = int(std::min<size_t>(t.childCount(), kMaxParticles));
    for (int i = 0; i < count_; ++i) {
        // Evenly around the circle, alternately steep and flat, so every burst looks alike.
        const float around = float(i) * 2.0f * std::numbers::pi_v<float> / float(std::max(1, count_));
        const float rise = (i % 2 == 0) ? 0.9f : 0.45f;
        // Normalizing gives steep and flat particles the same starting speed.
        velocity_[size_t(i)] = glm::normalize(Vec3(std::cos(around), rise, std::sin(around))) * speed;
        GameObject* p = t.child(size_t(i));
        scale_[size_t(i)] = p->transform().localScale();
        auto* r = p->getComponent<MeshRenderer>();
        color_[size_t(i)] = r ? r->material.color() : fadeTo;
    }
}

void ParticleBurst::update() {
    const float dt = engine().time().deltaTime;
    elapsed_ += dt;
    const float t = seconds > 0 ? std::min(1.0f, elapsed_ / seconds) : 1.0f;
    Transform& self = transform();
    for (int i = 0; i < count_; ++i) {
        // Particles are matched to their stored values by child index, so the children must keep
        // their order after start.
        GameObject* p = self.child(size_t(i));
        if (!p || !p->activeSelf()) continue;
        if (t >= 1.0f) {
            p->setActive(false);
            continue;
        }
        Vec3& v = velocity_[size_t(i)];
        v.y += gravity * dt;
        Transform& pt = p->transform();
        pt.setPosition(pt.position() + v * dt);
        pt.setLocalScale(scale_[size_t(i)] * (1.0f - t));
        if (auto* r = p->getComponent<MeshRenderer>()) {
            const Color& c = color_[size_t(i)];
            // Blending from the stored colour keeps the fade linear; alpha stays as it was.
            r->material.setColor(Color{c.r + (fadeTo.r - c.r) * t, c.g + (fadeTo.g - c.g) * t,
                                       c.b + (fadeTo.b - c.b) * t, c.a});
        }
    }
}

void Lifetime::start() { engine().destroy(&gameObject(), seconds); }

}  // namespace scenes
