#pragma once
// Light: a directional light (shines along its transform's forward axis) or a point light
// (shines from its position).
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace platform {

class Light : public Behaviour<Light> {
public:
    enum class Type { Directional, Point };
    Type type = Type::Directional;
    Color color = Color::white();
    float intensity = 1;
};

}  // namespace platform
