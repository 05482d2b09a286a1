#include "platform/core/math.hpp"

#include <cmath>

namespace platform {

Quat angleAxisDegrees(float degrees, Vec3 axis) {
    float len = glm::length(axis);
    if (len <= 0.0f) return kIdentityRotation;
    return glm::angleAxis(glm::radians(degrees), axis / len);
}

Quat quatFromEulerDegrees(Vec3 d) {
    Quat qx = angleAxisDegrees(d.x, {1, 0, 0});
    Quat qy = angleAxisDegrees(d.y, {0, 1, 0});
    Quat qz = angleAxisDegrees(d.z, {0, 0, 1});
    return qy * qx * qz;
}

namespace {
float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

Vec3 eulerDegreesFromQuat(Quat q) {
    // Rotation matrix of R = Ry * Rx * Rz; m[col][row] in glm.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float m12 = m[2][1];  // row 1, col 2
    float sx = -m12;
    sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put everything into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

bool operator==(const Color& x, const Color& y) {
    float dr = x.r - y.r, dg = x.g - y.g, db = x.b - y.b, da = x.a - y.a;
    return dr * dr + dg * dg + db * db + da * da < 9.99999944e-11f;
}

}  // namespace platform
