#pragma once
// Small decorative behaviours used by the hop scenes' templates.
#include <array>

#include "platform/core/engine.hpp"
#include "platform/core/math.hpp"

namespace scenes {

// Spins its object about the world up axis.
class Spin : public platform::Behaviour<Spin> {
public:
    float degreesPerSecond = 90;
    void update() override;
};

// Grows its object from its scale to `growTo` times that over `seconds`, then stays.
class Burst : public platform::Behaviour<Burst> {
public:
    float growTo = 3;
    float seconds = 0.4f;
    void start() override;
    void update() override;

private:
    platform::Vec3 base_{1.0f};
    float elapsed_ = 0;
};

// A short burst of small particles: every child of the object flies outwards from the centre
// (directions spread evenly around, rising), falls a little, shrinks away and takes on
// `fadeTo`, and is hidden after `seconds`. Up to kMaxParticles children take part.
class ParticleBurst : public platform::Behaviour<ParticleBurst> {
public:
    static constexpr int kMaxParticles = 16;
    float speed = 3.0f;     // world units per second at the start
    float gravity = -9.0f;  // world units per second squared
    float seconds = 0.45f;
    platform::Color fadeTo{1, 1, 1, 1};
    void start() override;
    void update() override;

private:
    std::array<platform::Vec3, kMaxParticles> velocity_{};
    std::array<platform::Vec3, kMaxParticles> scale_{};
    std::array<platform::Color, kMaxParticles> color_{};
    int count_ = 0;
    float elapsed_ = 0;
};

// Destroys its object this many seconds (scaled time) after its first frame.
class Lifetime : public platform::Behaviour<Lifetime> {
public:
    float seconds = 1;
    void start() override;
};

}  // namespace scenes
