#pragma once
// Vertex data of the built-in shapes, generated in code (no asset files).
//
// Conventions shared with the GPU side: positions in the object's local space, normals
// pointing out of the surface, texture coordinates with t = 0 at the image's top row. Seen
// from outside, every triangle runs counter-clockwise on screen under the engine's
// left-handed view, so cross(b - a, c - a) points into the surface.
#include <cstdint>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/rendering/mesh_renderer.hpp"

namespace frontend {

struct MeshVertex {
    platform::Vec3 position;
    platform::Vec3 normal;
    platform::Vec2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // triangles
};

// The shape as MeshRenderer describes it: Sphere (diameter 1), Cube (side 1), Quad (1 x 1
// in x-y, facing -z), Plane (10 x 10 in x-z, facing +y), Cylinder (diameter 1, height 2).
MeshData buildPrimitiveMesh(platform::PrimitiveType type);

}  // namespace frontend
