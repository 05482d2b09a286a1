#include "frontend/mesh_data.hpp"

#include <cmath>
#include <numbers>

namespace frontend {
namespace {

using platform::Vec2;
using platform::Vec3;

// One flat rectangle: centre c, half extents along u (right as seen from outside) and v
// (up as seen from outside), normal n. Corners run bottom-left, bottom-right, top-right,
// top-left, which is counter-clockwise on screen.
void addFace(MeshData& m, Vec3 c, Vec3 u, Vec3 v, Vec3 n) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({c - u - v, n, {0, 1}});
    m.vertices.push_back({c + u - v, n, {1, 1}});
    m.vertices.push_back({c + u + v, n, {1, 0}});
    m.vertices.push_back({c - u + v, n, {0, 0}});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

MeshData cube() {
    MeshData m;
    const Vec3 x(0.5f, 0, 0), y(0, 0.5f, 0), z(0, 0, 0.5f);
    addFace(m, -z, x, y, {0, 0, -1});
    addFace(m, z, -x, y, {0, 0, 1});
    addFace(m, x, z, y, {1, 0, 0});
    addFace(m, -x, -z, y, {-1, 0, 0});
    addFace(m, y, x, z, {0, 1, 0});
    addFace(m, -y, x, -z, {0, -1, 0});
    return m;
}

MeshData sphere() {
    constexpr int kRings = 16, kSegments = 24;
    constexpr float kPi = std::numbers::pi_v<float>;
    MeshData m;
    for (int i = 0; i <= kRings; ++i) {
        const float theta = kPi * float(i) / kRings;  // 0 at the top
        for (int j = 0; j <= kSegments; ++j) {
            // The seam sits at the back; s grows to the right as seen from outside.
            const float phi = -kPi / 2 - kPi + 2 * kPi * float(j) / kSegments;
            const Vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            m.vertices.push_back({n * 0.5f, n, {float(j) / kSegments, float(i) / kRings}});
        }
    }
    const auto row = static_cast<uint32_t>(kSegments + 1);
    for (uint32_t i = 0; i < kRings; ++i)
        for (uint32_t j = 0; j < kSegments; ++j) {
            const uint32_t tl = i * row + j, tr = tl + 1, bl = tl + row, br = bl + 1;
            for (uint32_t k : {bl, br, tr, bl, tr, tl}) m.indices.push_back(k);
        }
    return m;
}

MeshData cylinder() {
    constexpr int kSegments = 24;
    constexpr float kPi = std::numbers::pi_v<float>;
    MeshData m;
    auto ring = [](int j) {
        const float phi = -kPi / 2 - kPi + 2 * kPi * float(j) / kSegments;
        return Vec3(std::cos(phi), 0, std::sin(phi));
    };
    // Side: two rows of vertices at y = -1 and y = +1.
    for (int j = 0; j <= kSegments; ++j) {
        const Vec3 n = ring(j);
        const float s = float(j) / kSegments;
        m.vertices.push_back({n * 0.5f + Vec3(0, -1, 0), n, {s, 1}});
        m.vertices.push_back({n * 0.5f + Vec3(0, 1, 0), n, {s, 0}});
    }
    for (uint32_t j = 0; j < kSegments; ++j) {
        const uint32_t bl = 2 * j, tl = bl + 1, br = bl + 2, tr = bl + 3;
        for (uint32_t k : {bl, br, tr, bl, tr, tl}) m.indices.push_back(k);
    }
    // Caps: fans around a centre vertex.
    for (float side : {1.0f, -1.0f}) {
        const Vec3 n(0, side, 0);
        const auto centre = static_cast<uint32_t>(m.vertices.size());
        m.vertices.push_back({n, n, {0.5f, 0.5f}});
        for (int j = 0; j <= kSegments; ++j) {
            const Vec3 p = ring(j);
            m.vertices.push_back({p * 0.5f + n, n, {0.5f + p.x * 0.5f, 0.5f - p.z * 0.5f * side}});
        }
        for (uint32_t j = 0; j < kSegments; ++j) {
            const uint32_t a = centre + 1 + j, b = a + 1;
            // Top: (centre, a, b) runs counter-clockwise seen from above; the bottom is reversed.
            if (side > 0)
                m.indices.insert(m.indices.end(), {centre, a, b});
            else
                m.indices.insert(m.indices.end(), {centre, b, a});
        }
    }
    return m;
}

}  // namespace

MeshData buildPrimitiveMesh(platform::PrimitiveType type) {
    using platform::PrimitiveType;
    switch (type) {
        case PrimitiveType::Sphere: return sphere();
        case PrimitiveType::Cube: return cube();
        case PrimitiveType::Quad: {
            MeshData m;
            addFace(m, Vec3(0), {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
            return m;
        }
        case PrimitiveType::Plane: {
            MeshData m;
            addFace(m, Vec3(0), {5, 0, 0}, {0, 0, 5}, {0, 1, 0});
            return m;
        }
        case PrimitiveType::Cylinder: return cylinder();
    }
    return cube();
}

}  // namespace frontend
