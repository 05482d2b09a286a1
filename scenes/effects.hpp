#pragma once
// Small decorative behaviours used by the hop scenes' templates.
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

// Destroys its object this many seconds (scaled time) after its first frame.
class Lifetime : public platform::Behaviour<Lifetime> {
public:
    float seconds = 1;
    void start() override;
};

}  // namespace scenes
