#include "scenes/effects.hpp"

#include <algorithm>

namespace scenes {

using namespace platform;

void Spin::update() {
    transform().rotate(Vec3(0, 1, 0), degreesPerSecond * engine().time().deltaTime, Space::World);
}

void Burst::start() { base_ = transform().localScale(); }

void Burst::update() {
    elapsed_ += engine().time().unscaledDeltaTime;
    float t = seconds > 0 ? std::min(1.0f, elapsed_ / seconds) : 1.0f;
    transform().setLocalScale(base_ * (1.0f + (growTo - 1.0f) * t));
}

void Lifetime::start() { engine().destroy(&gameObject(), seconds); }

}  // namespace scenes
