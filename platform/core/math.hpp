#pragma once
// Vector, quaternion and colour types used throughout the engine layer.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

inline const Quat kIdentityRotation{1.0f, 0.0f, 0.0f, 0.0f};

// Rotation from Euler angles in degrees, applied z first, then x, then y.
Quat quatFromEulerDegrees(Vec3 degrees);
// Euler angles in degrees (each in [0, 360)) that give the rotation under the z-x-y order.
Vec3 eulerDegreesFromQuat(Quat q);
Quat angleAxisDegrees(float degrees, Vec3 axis);

// Rotation whose forward (+z) points along `forward` and whose up is as close to `up` as the
// forward allows. A zero forward gives the identity; a forward parallel to `up` picks a
// stable other up.
Quat lookRotation(Vec3 forward, Vec3 up = Vec3(0.0f, 1.0f, 0.0f));
// Angle in degrees (0..180) between two rotations.
float angleBetween(Quat a, Quat b);
// Turns `from` toward `to` by at most `maxDegrees` (a negative step turns away, never past
// the opposite rotation). Reaches `to` exactly when it is within the step.
Quat rotateTowards(Quat from, Quat to, float maxDegrees);
// Turns `current` toward `target` by at most `maxRadians` in direction and moves its length by
// at most `maxMagnitude`.
Vec3 rotateTowards(Vec3 current, Vec3 target, float maxRadians, float maxMagnitude);

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    // Nearly equal colours compare equal (difference below 1e-5 per channel, squared sum).
    friend bool operator==(const Color& x, const Color& y);
    bool exactlyEquals(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// Axis-aligned box in world space.
struct Bounds {
    Vec3 center{0.0f};
    Vec3 extents{0.0f};  // half size
    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
};

}  // namespace platform
