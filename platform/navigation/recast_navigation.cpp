/*
 * Turns the scene's walkable boxes into a Detour navigation mesh and moves agents over it as a
 * Detour crowd. Each update first gathers a signature of the geometry and, when it differs from
 * the last one, rebuilds mesh, query and crowd together and puts the agents back in. It then
 * passes on positions and settings changed by other code, steps the crowd, and copies the results
 * to the transforms. Without a mesh there is no crowd, every entry has index -1, and the agent
 * methods check that index before touching the crowd.
 */
#include "platform/navigation/engine_navigation.hpp"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtx/norm.hpp>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/navigation/agent_slots.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/nav_mesh_source.hpp"
#include "platform/navigation/walkable_geometry.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/physics/physics_collider.hpp"

namespace platform {

namespace {

// An agent within this much of where it should stop counts as arrived: the crowd slows
// agents down toward the end of their path and would otherwise only approach it.
constexpr float kArrivalSlack = 0.05f;
// How far from the mesh an agent may stand (or a destination lie) and still be placed on it.
constexpr float kPlaceHalfExtents[3] = {2.0f, 4.0f, 2.0f};
// Capacity of the corner buffers pathDistance fills. A path with more corners is still measured,
// its last part as a straight line.
constexpr int kMaxCorners = 256;
// A new destination this close to the current one moves the path's end instead of replanning.
constexpr float kSlideDistance = 1.0f;

// Detour objects come from the library's own allocator, so they must go back through the matching
// dtFree function and not through delete.
struct MeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

// Area n is bit n of a polygon's flags, so mask 5 admits areas 0 and 2. Bits above 15 are dropped,
// as Detour flags are 16 bits wide.
unsigned short areaFlags(int areaMask) { return areaMask == Navigation::kAllAreas ? 0xffff : (unsigned short)(areaMask & 0xffff); }

class RecastNavigation final : public Navigation {
public:
    explicit RecastNavigation(Engine& engine) : engine_(engine) {
        // Three floats per corner, but one flag and one polygon reference.
        corners_.resize(kMaxCorners * 3);
        cornerFlags_.resize(kMaxCorners);
        cornerPolys_.resize(kMaxCorners);
    }

    void update(float dt) override {
        // The new signature goes to scratch_ so it can be compared with the one last built from;
        // swapping keeps both buffers' storage for later frames. The build settings are not part
        // of it, so changing only those takes effect at the next build.
        gatherSignature(scratch_);
        if (scratch_ != signature_) {
            signature_.swap(scratch_);
            build();
        }
        if (!crowd_) return;
        for (Entry& e : agents_) {
            NavMeshAgent* a = e.agent.get();
            if (!a) continue;
            // Code moved the transform since we last put it: the agent goes there.
            if (glm::length2(a->transform().position() - a->lastWritten_) > 1e-6f) {
                // The test is on a squared length, so 1e-6 means a move of more than 1 mm. The
                // agent has to leave the crowd and enter it again, because its path corridor
                // starts at the old position. Passing false drops its destination once it is
                // placed.
                unplace(e);
                place(e, *a, false);
            }
            // Sent every frame so that changes to speed, radius or acceleration on the component
            // reach the crowd.
            if (e.index >= 0) crowd_->updateAgentParameters(e.index, paramsFor(*a));
        }
        // With no time passed the crowd is not stepped, and the loop below writes the positions it
        // already had.
        if (dt > 0) crowd_->update(dt, nullptr);
        for (Entry& e : agents_) {
            NavMeshAgent* a = e.agent.get();
            if (!a || e.index < 0) continue;
            const dtCrowdAgent* ag = crowd_->getAgent(e.index);
            // The crowd works with points on the mesh; baseOffset lifts the object above them, and
            // place takes it off again.
            const Vec3 p(ag->npos[0], ag->npos[1] + a->baseOffset, ag->npos[2]);
            a->transform().setPosition(p);
            // Must match what was just written. Otherwise the next update would take this move for
            // one made by other code and place the agent anew.
            a->lastWritten_ = p;
            // Height is left out so that agents turn only about the vertical on slopes. Below 0.01
            // units per second the direction means little, and the agent keeps its facing.
            const Vec3 flat(ag->vel[0], 0, ag->vel[2]);
            if (dt > 0 && glm::length2(flat) > 1e-4f)
                a->transform().setRotation(rotateTowards(a->transform().rotation(), lookRotation(flat), a->angularSpeed * dt));
            if (a->hasDestination_ && !e.stopped && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
                const float left = pathDistance(e.index);
                // With a stoppingDistance of 2, an agent with 2.03 left counts as arrived, since
                // 2.03 is below 2.05. The remaining distance is then stored as 2, so callers
                // comparing it with stoppingDistance see the arrival too.
                if (left <= a->stoppingDistance + kArrivalSlack) {
                    e.stopped = true;
                    e.stoppedRemaining = std::min(left, a->stoppingDistance);
                    // A velocity request replaces the path target in the crowd, so the agent no
                    // longer follows its path. This is why the remaining distance had to be saved
                    // above.
                    const float zero[3] = {0, 0, 0};
                    crowd_->requestMoveVelocity(e.index, zero);
                }
            }
        }
    }

    void rebuild() override {
        // Stored straight into signature_, so the next update finds no difference and does not
        // build the same geometry twice. The call also refreshes sources_, which build reads.
        gatherSignature(signature_);
        build();
    }
    bool hasMesh() const override { return mesh_ && polyCount_ > 0; }
    int buildCount() const override { return builds_; }

    bool samplePosition(Vec3 source, NavMeshHit& hit, float maxDistance, int areaMask) override {
        hit = NavMeshHit{};
        hit.position = source;
        // Written as a negated comparison so that a NaN distance is refused as well. One NaN or
        // infinite coordinate makes the whole sum non-finite, so a single test covers all three.
        if (!query_ || !(maxDistance >= 0) || !std::isfinite(source.x + source.y + source.z)) return false;
        dtQueryFilter filter;
        filter.setIncludeFlags(areaFlags(areaMask));
        const float ext[3] = {maxDistance, maxDistance, maxDistance};
        dtPolyRef ref = 0;
        float nearest[3];
        // Detour reports success with a zero reference when no polygon lies in the search box, so
        // both have to be checked.
        if (dtStatusFailed(query_->findNearestPoly(&source.x, ext, &filter, &ref, nearest)) || !ref) return false;
        const Vec3 at(nearest[0], nearest[1], nearest[2]);
        const float d = glm::distance(at, source);
        // The search covers a box, whose corners are farther away than maxDistance. With a limit
        // of 1, a point offset by 0.9 in both x and z is found but lies about 1.27 away, and is
        // refused.
        if (d > maxDistance) return false;
        unsigned char area = 0;
        mesh_->getPolyArea(ref, &area);
        hit.position = at;
        hit.distance = d;
        // Polygons carry their area plus 1, since 0 means not walkable in Recast: area 2 is stored
        // as 3 and gives mask 4.
        hit.mask = area > 0 ? 1 << (area - 1) : 0;
        hit.hit = true;
        return true;
    }

    void addAgent(NavMeshAgent& a) override {
        // An agent that already holds a slot is left as it is, so adding it twice does not put it
        // into the crowd twice.
        if (a.slot_ >= 0) return;
        place(agents_.add(a), a, false);
    }

    void removeAgent(NavMeshAgent& a) override {
        Entry* e = entry(a);
        if (!e) return;
        // Leaves the crowd first, while the entry still knows its crowd index.
        unplace(*e);
        agents_.remove(a);
    }

    bool setDestination(NavMeshAgent& a, Vec3 destination) override {
        Entry* e = entry(a);
        // Every refusal in this method comes before the agent's destination is changed, so a
        // failed call leaves the old one in force.
        if (!e || !query_ || e->index < 0) return false;
        dtPolyRef ref = 0;
        float nearest[3];
        if (dtStatusFailed(query_->findNearestPoly(&destination.x, kPlaceHalfExtents, &filter_, &ref, nearest)) || !ref)
            return false;
        // A destination that only moved a little (a chased target) slides the end of the
        // current path along the mesh instead of planning again every frame.
        dtCrowdAgent* ag = crowd_->getEditableAgent(e->index);
        const Vec3 to(nearest[0], nearest[1], nearest[2]);
        // Sliding needs a finished path that is still being followed. An arrived agent has given
        // up its path target, so it always plans anew, as does one whose path is still being
        // searched.
        if (a.hasDestination_ && !e->stopped && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
            glm::distance(to, a.destination_) < kSlideDistance &&
            ag->corridor.moveTargetPosition(nearest, query_.get(), &filter_)) {
            // The corridor may have stopped short of the requested point, for example at a wall.
            // Its actual end is copied to the crowd agent's target, so that both agree and the
            // crowd sees no reason to replan.
            const float* t = ag->corridor.getTarget();
            dtVcopy(ag->targetPos, t);
            ag->targetRef = ag->corridor.getLastPoly();
            // The next call measures its distance from here, so a target moving 0.5 per frame
            // keeps sliding the path.
            a.destination_ = to;
            return true;
        }
        if (!crowd_->requestMoveTarget(e->index, ref, nearest)) return false;
        a.destination_ = Vec3(nearest[0], nearest[1], nearest[2]);
        a.hasDestination_ = true;
        // Arms the arrival check in update again and makes remainingDistance measure the new path.
        e->stopped = false;
        return true;
    }

    float remainingDistance(const NavMeshAgent& a) const override {
        const Entry* e = entry(a);
        if (!e || e->index < 0 || !a.hasDestination_) return 0;
        if (e->stopped) return e->stoppedRemaining;
        const dtCrowdAgent* ag = crowd_->getAgent(e->index);
        // While the path is still being searched there are no corners to add up, so the straight
        // line to the destination stands in for it. A failed or absent target gives 0.
        switch (ag->targetState) {
            case DT_CROWDAGENT_TARGET_VALID: return pathDistance(e->index);
            case DT_CROWDAGENT_TARGET_REQUESTING:
            case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
            case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
                return glm::distance(Vec3(ag->npos[0], ag->npos[1], ag->npos[2]), a.destination_);
            default: return 0;
        }
    }

    bool isOnNavMesh(const NavMeshAgent& a) const override {
        const Entry* e = entry(a);
        // Being in the crowd is not enough: Detour marks an agent invalid when it loses its
        // polygon, and only the walking state counts here.
        return e && e->index >= 0 && crowd_->getAgent(e->index)->state == DT_CROWDAGENT_STATE_WALKING;
    }

    bool pathPending(const NavMeshAgent& a) const override {
        const Entry* e = entry(a);
        if (!e || e->index < 0) return false;
        const unsigned char s = crowd_->getAgent(e->index)->targetState;
        return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
               s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    }

    Vec3 velocity(const NavMeshAgent& a) const override {
        const Entry* e = entry(a);
        if (!e || e->index < 0) return Vec3(0.0f);
        const float* v = crowd_->getAgent(e->index)->vel;
        return Vec3(v[0], v[1], v[2]);
    }

    bool warp(NavMeshAgent& a, Vec3 position) override {
        Entry* e = entry(a);
        if (!e) return false;
        unplace(*e);
        // Cleared before placing, because place returns early off the mesh and would leave the old
        // destination set.
        a.hasDestination_ = false;
        // Has to come before place, which reads the transform. The object stays at this position
        // even when no mesh is near and the result is false.
        a.transform().setPosition(position);
        place(*e, a, false);
        return e->index >= 0;
    }

private:
    // Crowd-side state of one agent. The reference can be empty, so loops over the entries test it
    // first. stopped is set on arrival and cleared by a newly planned path; stoppedRemaining has
    // meaning only while it is set.
    struct Entry {
        Ref<NavMeshAgent> agent;
        int index = -1;  // in the crowd; -1 when off the mesh
        bool stopped = false;
        float stoppedRemaining = 0;
    };

    Entry* entry(const NavMeshAgent& a) { return agents_.find(a); }
    const Entry* entry(const NavMeshAgent& a) const { return agents_.find(a); }

    // Returns a pointer to the shared params_, overwritten by the next call, so it must be used at
    // once. Negative component values are raised to zero, and the height to at least 0.01.
    const dtCrowdAgentParams* paramsFor(const NavMeshAgent& a) {
        dtCrowdAgentParams& p = params_;
        std::memset(&p, 0, sizeof p);
        p.radius = std::max(0.0f, a.radius);
        p.height = std::max(0.01f, a.height);
        p.maxAcceleration = std::max(0.0f, a.acceleration);
        p.maxSpeed = std::max(0.0f, a.speed);
        // Both ranges grow with the agent: a radius of 0.5 looks 6.1 around for neighbours and
        // 15.1 along the path. The added 0.1 keeps them above zero for a radius of 0.
        p.collisionQueryRange = p.radius * 12.0f + 0.1f;
        p.pathOptimizationRange = p.radius * 30.0f + 0.1f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        p.obstacleAvoidanceType = 3;
        p.separationWeight = 2;
        return &p;
    }

    // Puts the agent into the crowd at the mesh point nearest its transform (less its offset).
    void place(Entry& e, NavMeshAgent& a, bool keepDestination) {
        // Set first, so that each early return below leaves the agent marked as off the mesh.
        e.index = -1;
        const Vec3 at = a.transform().position() - Vec3(0, a.baseOffset, 0);
        // Recorded even when placing fails, so update does not search again each frame but waits
        // until the transform moves or the mesh is rebuilt.
        a.lastWritten_ = a.transform().position();
        if (!crowd_) return;
        dtPolyRef ref = 0;
        float nearest[3];
        if (dtStatusFailed(query_->findNearestPoly(&at.x, kPlaceHalfExtents, &filter_, &ref, nearest)) || !ref) return;
        e.index = crowd_->addAgent(nearest, paramsFor(a));
        // The crowd has a fixed number of slots, set when it was created, and gives a negative
        // index when they are all taken.
        if (e.index < 0) {
            logWarning("Navigation: no room for agent '" + a.gameObject().name() + "' (at most " +
                       std::to_string(settings.maxAgents) + ")");
            return;
        }
        // An agent that had already arrived is not sent off again after a rebuild; it stays
        // stopped with its saved remaining distance.
        if (keepDestination && a.hasDestination_ && !e.stopped) {
            const Vec3 d = a.destination_;
            setDestination(a, d);
        } else if (!keepDestination) {
            a.hasDestination_ = false;
        }
    }

    void unplace(Entry& e) {
        if (crowd_ && e.index >= 0) crowd_->removeAgent(e.index);
        e.index = -1;
    }

    // Adds up the straight pieces from the agent through the corridor's corners. From (0,0,0) by
    // (3,0,0) to an end at (3,0,4) this gives 3 + 4 = 7. The index must be that of an agent in the
    // crowd.
    float pathDistance(int index) const {
        dtCrowdAgent* ag = crowd_->getEditableAgent(index);
        const int n = ag->corridor.findCorners(corners_.data(), cornerFlags_.data(), cornerPolys_.data(), kMaxCorners,
                                               query_.get(), &filter_);
        Vec3 from(ag->npos[0], ag->npos[1], ag->npos[2]);
        float sum = 0;
        for (int i = 0; i < n; ++i) {
            const Vec3 c(corners_[size_t(i) * 3], corners_[size_t(i) * 3 + 1], corners_[size_t(i) * 3 + 2]);
            sum += glm::distance(from, c);
            from = c;
        }
        // Without the end flag the corners stopped before the target, as when the buffer is full,
        // so the missing rest is added as one straight line.
        if (n == 0 || !(cornerFlags_[size_t(n - 1)] & DT_STRAIGHTPATH_END)) {
            const float* t = ag->corridor.getTarget();
            sum += glm::distance(from, Vec3(t[0], t[1], t[2]));
        }
        return sum;
    }

    // Also refills sources_, which buildMesh reads, so it has to run before each build.
    void gatherSignature(std::vector<float>& out) {
        findNavMeshSources(engine_, sources_);
        geometrySignature(sources_, out);
    }

    // Replaces the mesh and all that depends on it. The count goes up even when no mesh results.
    // Query and crowd point into the mesh, so they are released before it.
    void build() {
        ++builds_;
        crowd_.reset();
        query_.reset();
        mesh_.reset();
        polyCount_ = 0;
        // Old indices belong to the crowd just freed; keeping them would address agents in the new
        // one.
        for (Entry& e : agents_) e.index = -1;
        buildMesh();
        if (mesh_) {
            query_.reset(dtAllocNavMeshQuery());
            query_->init(mesh_.get(), 4096);
            crowd_.reset(dtAllocCrowd());
            // A maxAgents of zero or less still gives room for one agent. The second value is the
            // largest agent radius the crowd is laid out for, at least 2.
            crowd_->init(std::max(1, settings.maxAgents), std::max(2.0f, settings.agentRadius * 2), mesh_.get());
            filter_.setIncludeFlags(0xffff);
            *crowd_->getEditableFilter(0) = filter_;
        }
        // Paths refer to polygons of the old mesh, so agents are placed afresh and their
        // destinations requested again.
        for (Entry& e : agents_)
            if (NavMeshAgent* a = e.agent.get()) place(e, *a, true);
    }

    // Each early return leaves mesh_ empty and polyCount_ at 0, which build takes as having no
    // mesh.
    void buildMesh() {
        buildWalkableGeometry(sources_, settings, geometry_);
        std::vector<float>& verts = geometry_.verts;
        std::vector<int>& tris = geometry_.tris;
        std::vector<unsigned char>& areas = geometry_.areas;
        if (tris.empty()) return;

        const NavMeshBuildSettings& st = settings;
        const MeshGrid grid = meshGridFor(geometry_, st);
        rcConfig cfg{};
        cfg.cs = grid.cs;
        cfg.ch = grid.ch;
        cfg.walkableSlopeAngle = grid.walkableSlopeAngle;
        cfg.walkableHeight = grid.walkableHeight;
        cfg.walkableClimb = grid.walkableClimb;
        cfg.walkableRadius = grid.walkableRadius;
        cfg.maxEdgeLen = grid.maxEdgeLen;
        cfg.maxSimplificationError = grid.maxSimplificationError;
        cfg.minRegionArea = grid.minRegionArea;
        cfg.mergeRegionArea = grid.mergeRegionArea;
        cfg.maxVertsPerPoly = grid.maxVertsPerPoly;
        cfg.detailSampleDist = grid.detailSampleDist;
        cfg.detailSampleMaxError = grid.detailSampleMaxError;
        rcVcopy(cfg.bmin, grid.bmin);
        rcVcopy(cfg.bmax, grid.bmax);
        cfg.width = grid.width;
        cfg.height = grid.height;
        const int nverts = int(verts.size() / 3), ntris = int(tris.size() / 3);
        // Checked before the heightfield is allocated, as its memory grows with the cell count.
        // With cells of 0.2 the limit is a square about 819 units wide.
        if (grid.tooLarge()) {
            logError("Navigation: walkable geometry spans " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
                     " cells; too large for one mesh, none is built");
            return;
        }

        rcContext ctx(false);
        // Holds the intermediate Recast results so that every return below frees them.
        struct Parts {
            rcHeightfield* hf = rcAllocHeightfield();
            rcCompactHeightfield* chf = rcAllocCompactHeightfield();
            rcContourSet* cset = rcAllocContourSet();
            rcPolyMesh* pmesh = rcAllocPolyMesh();
            rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
            ~Parts() {
                rcFreeHeightField(hf);
                rcFreeCompactHeightfield(chf);
                rcFreeContourSet(cset);
                rcFreePolyMesh(pmesh);
                rcFreePolyMeshDetail(dmesh);
            }
        } p;
        // The areas come from our own slope test. Triangles with area 0 are rasterised too: they
        // fill space, which is how obstacles and walls block the mesh.
        if (!rcCreateHeightfield(&ctx, *p.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) ||
            !rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *p.hf, cfg.walkableClimb)) {
            logError("Navigation: rasterising the walkable geometry failed");
            return;
        }
        // This filter can make a low step walkable again when it is within climbing height of a
        // walkable span. It runs first, since afterwards it could restore spans the other two
        // removed.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *p.hf);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.hf);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *p.hf);
        // Each step reads the result of the one before, and the chain ends at the first failure.
        // Eroding by the agent radius keeps agents' centres away from walls and edges, and the
        // distance field must exist before regions are built.
        if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.hf, *p.chf) ||
            !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *p.chf) || !rcBuildDistanceField(&ctx, *p.chf) ||
            !rcBuildRegions(&ctx, *p.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea) ||
            !rcBuildContours(&ctx, *p.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *p.cset) ||
            !rcBuildPolyMesh(&ctx, *p.cset, cfg.maxVertsPerPoly, *p.pmesh) ||
            !rcBuildPolyMeshDetail(&ctx, *p.pmesh, *p.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *p.dmesh)) {
            logError("Navigation: building the mesh failed");
            return;
        }
        // Floors too narrow for the agent erode away completely. That is a valid empty result, so
        // nothing is logged.
        if (p.pmesh->npolys == 0) return;
        for (int i = 0; i < p.pmesh->npolys; ++i) {
            const unsigned char area = p.pmesh->areas[i];  // area + 1 of a walkable top
            // Gives each polygon the bit that areaFlags filters on: area 2, stored as 3, gets flag
            // 4. Flag 0 passes no filter.
            p.pmesh->flags[i] = area == RC_NULL_AREA || area > kMaxAreas ? 0 : (unsigned short)(1u << (area - 1));
        }
        dtNavMeshCreateParams params{};
        params.verts = p.pmesh->verts;
        params.vertCount = p.pmesh->nverts;
        params.polys = p.pmesh->polys;
        params.polyAreas = p.pmesh->areas;
        params.polyFlags = p.pmesh->flags;
        params.polyCount = p.pmesh->npolys;
        params.nvp = p.pmesh->nvp;
        params.detailMeshes = p.dmesh->meshes;
        params.detailVerts = p.dmesh->verts;
        params.detailVertsCount = p.dmesh->nverts;
        params.detailTris = p.dmesh->tris;
        params.detailTriCount = p.dmesh->ntris;
        // Detour takes these three in world units, unlike the voxel counts given to Recast.
        params.walkableHeight = st.agentHeight;
        params.walkableRadius = st.agentRadius;
        params.walkableClimb = st.agentMaxClimb;
        rcVcopy(params.bmin, p.pmesh->bmin);
        rcVcopy(params.bmax, p.pmesh->bmax);
        params.cs = cfg.cs;
        params.ch = cfg.ch;
        params.buildBvTree = true;
        unsigned char* data = nullptr;
        int size = 0;
        if (!dtCreateNavMeshData(&params, &data, &size)) {
            logError("Navigation: making the mesh data failed");
            return;
        }
        mesh_.reset(dtAllocNavMesh());
        // With this flag the mesh owns the data once init succeeds; after a failure it is still
        // ours to free.
        if (dtStatusFailed(mesh_->init(data, size, DT_TILE_FREE_DATA))) {
            dtFree(data);
            mesh_.reset();
            logError("Navigation: loading the mesh failed");
            return;
        }
        polyCount_ = p.pmesh->npolys;
    }

    Engine& engine_;
    AgentSlots<Entry> agents_;
    std::vector<NavMeshSource*> sources_;
    WalkableGeometry geometry_;
    std::vector<float> signature_, scratch_;
    // Members are destroyed in reverse order, so the crowd and the query go before the mesh they
    // point to.
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
    std::unique_ptr<dtNavMeshQuery, MeshDeleter> query_;
    std::unique_ptr<dtCrowd, MeshDeleter> crowd_;
    dtQueryFilter filter_;
    dtCrowdAgentParams params_{};
    int polyCount_ = 0;
    int builds_ = 0;
    // Scratch space for pathDistance, mutable because const queries use it; its contents last only
    // until the next call.
    mutable std::vector<float> corners_;
    mutable std::vector<unsigned char> cornerFlags_;
    mutable std::vector<dtPolyRef> cornerPolys_;
};

}  // namespace

std::unique_ptr<Navigation> makeEngineNavigation(Engine& engine) { return std::make_unique<RecastNavigation>(engine); }

}  // namespace platform
