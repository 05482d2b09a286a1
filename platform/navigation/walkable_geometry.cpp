/*
 * Collects the box colliders that shape the navigation mesh and turns them into plain data for a
 * mesh builder. findNavMeshSources picks the usable sources, and the other functions rely on its
 * check that each has a box collider. geometrySignature gives a cheap fingerprint for change
 * detection, buildWalkableGeometry makes the triangles with their areas, and meshGridFor derives
 * voxel sizes and bounds from those triangles.
 */
#include "platform/navigation/walkable_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <glm/geometric.hpp>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/navigation/nav_mesh_source.hpp"
#include "platform/navigation/navigation.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/physics/physics_collider.hpp"

namespace platform {

namespace {

bool usable(const NavMeshSource& s) {
    const BoxCollider* box = s.gameObject().getComponent<BoxCollider>();
    if (!box || !box->isActiveAndEnabled()) return false;
    const Rigidbody* body = box->attachedRigidbody();
    // A kinematic body does not count as moving the box, so its collider stays part of the
    // geometry.
    return !(body && !body->isKinematic);
}

}  // namespace

void findNavMeshSources(Engine& engine, std::vector<NavMeshSource*>& sources) {
    engine.findObjectsOfType(sources);
    sources.erase(std::remove_if(sources.begin(), sources.end(), [](NavMeshSource* s) { return !usable(*s); }),
                  sources.end());
}

void geometrySignature(const std::vector<NavMeshSource*>& sources, std::vector<float>& out) {
    out.clear();
    for (const NavMeshSource* s : sources) {
        const BoxCollider* box = s->gameObject().getComponent<BoxCollider>();
        const glm::mat4 m = s->transform().localToWorldMatrix();
        // Twelve matrix values, as the bottom row of an affine matrix is constant, plus eight
        // below make 20 floats per source. The same sources in another order give a different
        // signature.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 3; ++r) out.push_back(m[c][r]);
        const Vec3 center = box->center, size = box->size;
        out.insert(out.end(), {center.x, center.y, center.z, size.x, size.y, size.z,
                               s->walkable ? 1.0f : 0.0f, float(s->area)});
    }
}

void buildWalkableGeometry(const std::vector<NavMeshSource*>& sources, const NavMeshBuildSettings& settings,
                           WalkableGeometry& out) {
    out.verts.clear();
    out.tris.clear();
    out.areas.clear();
    // Cosine of the steepest slope, compared with the upward part of a unit normal: 45 degrees
    // gives about 0.707.
    const float walkableY = std::cos(glm::radians(settings.agentMaxSlope));
    bool warnedArea = false;
    for (const NavMeshSource* s : sources) {
        const BoxCollider* box = s->gameObject().getComponent<BoxCollider>();
        int area = s->area;
        if (area < 0 || area >= Navigation::kMaxAreas) {
            if (!warnedArea) logWarning("Navigation: area " + std::to_string(area) + " is outside 0..15; using 0");
            warnedArea = true;
            area = 0;
        }
        const glm::mat4 m = s->transform().localToWorldMatrix();
        const Vec3 center = box->center;
        const Vec3 half = box->size.get() * 0.5f;
        // Index of this box's first corner in the shared vertex list, taken before its corners are
        // added.
        const int base = int(out.verts.size() / 3);
        Vec3 corner[8];
        for (int i = 0; i < 8; ++i) {
            // Bits 0, 1 and 2 of i choose the side in x, y and z: corner 5 is +x, -y, +z. The face
            // table below depends on this numbering.
            const Vec3 local = center + Vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
            corner[i] = Vec3(m * glm::vec4(local, 1.0f));
            out.verts.insert(out.verts.end(), {corner[i].x, corner[i].y, corner[i].z});
        }
        const Vec3 middle = Vec3(m * glm::vec4(center, 1.0f));
        static const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
        for (const auto& f : faces)
            for (int t = 0; t < 2; ++t) {
                // Splits the face into two triangles sharing its first corner: {0, 1, 3, 2} gives
                // 0, 1, 3 and 0, 3, 2.
                int a = f[0], b = f[1 + t], c = f[2 + t];
                Vec3 n = glm::cross(corner[b] - corner[a], corner[c] - corner[a]);
                const Vec3 centroid = (corner[a] + corner[b] + corner[c]) / 3.0f;
                // A normal pointing toward the box's middle means the winding is inward, so two
                // corners are swapped. Testing this per triangle also covers mirrored boxes with
                // negative scale.
                if (glm::dot(n, centroid - middle) < 0) {
                    std::swap(b, c);
                    n = -n;
                }
                out.tris.insert(out.tris.end(), {base + a, base + b, base + c});
                const float len = glm::length(n);
                // A box flattened to no area has a zero normal; the length test avoids dividing by
                // it.
                const bool up = len > 0 && n.y / len > walkableY;
                out.areas.push_back(s->walkable && up ? (unsigned char)(area + 1) : 0);
            }
    }
}

MeshGrid meshGridFor(const WalkableGeometry& geometry, const NavMeshBuildSettings& st) {
    MeshGrid g;
    g.cs = std::max(0.01f, st.cellSize);
    g.ch = std::max(0.01f, st.cellHeight);
    g.walkableSlopeAngle = st.agentMaxSlope;
    // Height and radius round up and climb rounds down, so the grid never assumes a smaller or
    // more agile agent than the settings: a radius of 0.5 on cells of 0.2 becomes 3 cells.
    g.walkableHeight = int(std::ceil(st.agentHeight / g.ch));
    g.walkableClimb = int(std::floor(st.agentMaxClimb / g.ch));
    g.walkableRadius = int(std::ceil(st.agentRadius / g.cs));
    g.maxEdgeLen = int(12.0f / g.cs);
    g.minRegionArea = 8 * 8;
    g.mergeRegionArea = 20 * 20;
    g.detailSampleDist = g.cs * 6;
    g.detailSampleMaxError = g.ch;
    for (int i = 0; i < 3; ++i) {
        g.bmin[i] = geometry.verts.empty() ? 0 : geometry.verts[size_t(i)];
        g.bmax[i] = g.bmin[i];
    }
    for (size_t v = 0; v + 2 < geometry.verts.size(); v += 3)
        for (size_t i = 0; i < 3; ++i) {
            g.bmin[i] = std::min(g.bmin[i], geometry.verts[v + i]);
            g.bmax[i] = std::max(g.bmax[i], geometry.verts[v + i]);
        }
    for (int i = 0; i < 3; ++i) {
        g.bmin[i] -= 1.0f;
        g.bmax[i] += 1.0f;
    }
    // Extra headroom, so that an agent standing on the highest surface still fits inside the
    // bounds.
    g.bmax[1] += st.agentHeight;
    // Adding 0.5 rounds to the nearest cell: a floor 10 wide plus the margins is 12, or 60 cells
    // of 0.2.
    g.width = int((g.bmax[0] - g.bmin[0]) / g.cs + 0.5f);
    g.height = int((g.bmax[2] - g.bmin[2]) / g.cs + 0.5f);
    return g;
}

}  // namespace platform
