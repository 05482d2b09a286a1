#include "platform/core/math.hpp"

#include <cmath>

namespace platform {

Quat angleAxisDegrees(float degrees, Vec3 axis) {
    float len = glm::length(axis);
    if (len <= 0.0f) return kIdentityRotation;
    // The half angle's sine and cosine in double precision, rounded once to float: the float
    // functions of two C libraries (the desktop's and the browser build's) differ in the last
    // bit now and then, their double ones all but never after rounding, so a rotation comes out
    // the same on every build.
    const double half = double(degrees) * (3.14159265358979323846 / 360.0);
    const Vec3 n = axis / len;
    const float s = float(std::sin(half));
    Quat q;
    q.w = float(std::cos(half));
    q.x = n.x * s;
    q.y = n.y * s;
    q.z = n.z * s;
    return q;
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

namespace platform {

Quat lookRotation(Vec3 forward, Vec3 up) {
    float len = glm::length(forward);
    if (!(len > 1e-6f)) return kIdentityRotation;
    Vec3 f = forward / len;
    Vec3 u = up;
    if (!(glm::length(u) > 1e-6f) || glm::length(glm::cross(f, glm::normalize(u))) < 1e-6f) {
        // Up parallel to forward (or missing): any perpendicular up keeps the rotation defined.
        u = std::fabs(f.y) < 0.999f ? Vec3(0, 1, 0) : Vec3(0, 0, f.y > 0 ? -1.0f : 1.0f);
    }
    Vec3 r = glm::normalize(glm::cross(u, f));
    Vec3 realUp = glm::cross(f, r);
    glm::mat3 m(r, realUp, f);  // columns: the rotated x, y and z axes
    return glm::normalize(glm::quat_cast(m));
}

float angleBetween(Quat a, Quat b) {
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    d = std::fmin(d, 1.0f);
    return glm::degrees(2.0f * std::acos(d));
}

Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = angleBetween(from, to);
    if (angle <= 0.0f) return to;
    float t = std::fmin(1.0f, maxDegrees / angle);
    if (t >= 1.0f) return to;
    if (t < -1.0f) t = -1.0f;
    return glm::normalize(glm::slerp(from, to, t));
}

Vec3 rotateTowards(Vec3 current, Vec3 target, float maxRadians, float maxMagnitude) {
    float lc = glm::length(current), lt = glm::length(target);
    if (lc < 1e-6f || lt < 1e-6f) {
        Vec3 d = target - current;
        float dl = glm::length(d);
        if (dl <= maxMagnitude || dl < 1e-6f) return target;
        return current + d / dl * maxMagnitude;
    }
    Vec3 a = current / lc, b = target / lt;
    float angle = std::acos(std::fmax(-1.0f, std::fmin(1.0f, glm::dot(a, b))));
    Vec3 dir = b;
    if (angle > maxRadians) {
        Vec3 axis = glm::cross(a, b);
        if (glm::length(axis) < 1e-6f) axis = std::fabs(a.y) < 0.99f ? glm::cross(a, Vec3(0, 1, 0)) : glm::cross(a, Vec3(1, 0, 0));
        dir = glm::angleAxis(maxRadians, glm::normalize(axis)) * a;
    }
    float len = lc + std::fmax(-maxMagnitude, std::fmin(maxMagnitude, lt - lc));
    return dir * len;
}

}  // namespace platform
