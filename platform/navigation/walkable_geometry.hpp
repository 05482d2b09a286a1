#pragma once
// The walkable geometry a navigation mesh is built from, gathered from the scene's
// NavMeshSources: every usable source is a box collider that no dynamic body moves. Shared
// by the engine's navigations (over the Recast and Detour libraries, or the page's copy of
// them), so both build the same mesh from the same scene.
#include <vector>

namespace platform {

class Engine;
class NavMeshSource;
struct NavMeshBuildSettings;

// Box faces as triangles wound outward. areas[i] is the area of triangle i plus 1 for the
// upward faces of walkable boxes (flat enough for the build's slope), 0 for all else.
struct WalkableGeometry {
    std::vector<float> verts;  // x, y, z per corner
    std::vector<int> tris;     // three corner indices per triangle
    std::vector<unsigned char> areas;
};

// The grid the mesh is built on, in the building library's terms: sizes in voxels
// (cells across, cells high), bounds of the geometry with a margin.
struct MeshGrid {
    float cs = 0.2f, ch = 0.1f;
    float walkableSlopeAngle = 45;
    int walkableHeight = 0, walkableClimb = 0, walkableRadius = 0;
    int maxEdgeLen = 0;
    float maxSimplificationError = 1.3f;
    int minRegionArea = 0, mergeRegionArea = 0;
    int maxVertsPerPoly = 6;
    float detailSampleDist = 0, detailSampleMaxError = 0;
    float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};
    int width = 0, height = 0;  // cells along x and z

    // One mesh holds at most this many cells.
    bool tooLarge() const { return double(width) * double(height) > 4096.0 * 4096.0; }
};

// The usable sources now, into `sources` (cleared first).
void findNavMeshSources(Engine& engine, std::vector<NavMeshSource*>& sources);
// A few numbers per source (into `out`, cleared first): enough to tell whether the geometry changed.
void geometrySignature(const std::vector<NavMeshSource*>& sources, std::vector<float>& out);
// The triangles of the sources (an area outside 0..15 is taken as 0, with one warning).
void buildWalkableGeometry(const std::vector<NavMeshSource*>& sources, const NavMeshBuildSettings& settings,
                           WalkableGeometry& out);
// The grid for this geometry (which must hold at least one triangle).
MeshGrid meshGridFor(const WalkableGeometry& geometry, const NavMeshBuildSettings& settings);

}  // namespace platform
