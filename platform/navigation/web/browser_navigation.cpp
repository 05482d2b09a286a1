// The engine's navigation in the browser build: the same kind of mesh and crowd as the
// desktop build's, made by the page's copy of Recast and Detour (web/navigation.mjs, a
// WebAssembly module of its own that the page loads before the game). The game's geometry
// and positions are copied across; the calls below are the whole interface. Where the page
// did not load the path finder (the game run in node, a page without it), there is no mesh:
// agents stand where they are put, with one warning.
#include "platform/navigation/engine_navigation.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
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

// clang-format off
EM_JS(int, navPresent, (), { return typeof globalThis.cubehopNavigation === 'object' ? 1 : 0; });

// Returns the number of polygons, or -1 with the reason written to `why` (up to 200 bytes).
EM_JS(int, navBuild, (const float* verts, int nverts, const int* tris, int ntris, const unsigned char* areas,
                      const float* f, const int* n, char* why), {
    const N = globalThis.cubehopNavigation;
    const F = (i) => HEAPF32[(f >> 2) + i], I = (i) => HEAP32[(n >> 2) + i];
    const c = {
        cs: F(0), ch: F(1), walkableSlopeAngle: F(2), maxSimplificationError: F(3), detailSampleDist: F(4),
        detailSampleMaxError: F(5), bmin: [F(6), F(7), F(8)], bmax: [F(9), F(10), F(11)],
        agentHeight: F(12), agentRadius: F(13), agentMaxClimb: F(14), maxAgentRadius: F(15),
        walkableHeight: I(0), walkableClimb: I(1), walkableRadius: I(2), maxEdgeLen: I(3), minRegionArea: I(4),
        mergeRegionArea: I(5), maxVertsPerPoly: I(6), width: I(7), height: I(8), maxAgents: I(9),
    };
    const r = N.build(HEAPF32.slice(verts >> 2, (verts >> 2) + nverts * 3), HEAP32.slice(tris >> 2, (tris >> 2) + ntris * 3),
                      HEAPU8.slice(areas, areas + ntris), c);
    if (typeof r === 'number') return r;
    stringToUTF8(String(r), why, 200);
    return -1;
});

// Writes found, x, y, z, area into out[0..4].
EM_JS(void, navNearest, (float x, float y, float z, float hx, float hy, float hz, int flags, float* out), {
    const r = globalThis.cubehopNavigation.nearest(x, y, z, hx, hy, hz, flags);
    for (let i = 0; i < 5; i++) HEAPF32[(out >> 2) + i] = r[i];
});

// p: radius, height, maxAcceleration, maxSpeed, collisionQueryRange, pathOptimizationRange, separationWeight.
EM_JS(int, navAddAgent, (float x, float y, float z, const float* p), {
    const P = (i) => HEAPF32[(p >> 2) + i];
    return globalThis.cubehopNavigation.addAgent(x, y, z, {
        radius: P(0), height: P(1), maxAcceleration: P(2), maxSpeed: P(3), collisionQueryRange: P(4),
        pathOptimizationRange: P(5), separationWeight: P(6), updateFlags: 1 | 2 | 4 | 8 | 16, obstacleAvoidanceType: 3,
    });
});
// Reads the same seven floats in the same order as navAddAgent, so one array from paramsFor serves
// both calls. The update flags and avoidance type given at adding are not sent again here.
EM_JS(void, navSetParameters, (int id, const float* p), {
    const P = (i) => HEAPF32[(p >> 2) + i];
    globalThis.cubehopNavigation.setParameters(id, {
        radius: P(0), height: P(1), maxAcceleration: P(2), maxSpeed: P(3), collisionQueryRange: P(4),
        pathOptimizationRange: P(5), separationWeight: P(6),
    });
});
EM_JS(void, navRemoveAgent, (int id), { globalThis.cubehopNavigation.removeAgent(id); });
EM_JS(int, navMoveTo, (int id, float x, float y, float z), { return globalThis.cubehopNavigation.moveTo(id, x, y, z) ? 1 : 0; });
EM_JS(void, navStop, (int id), { globalThis.cubehopNavigation.stop(id); });
EM_JS(void, navUpdate, (float dt), { globalThis.cubehopNavigation.update(dt); });
// Writes x, y, z, vx, vy, vz, state, targetState into out[0..7]; 0 when the agent is unknown.
EM_JS(int, navAgent, (int id, float* out), {
    const r = globalThis.cubehopNavigation.agent(id);
    if (!r) return 0;
    for (let i = 0; i < 8; i++) HEAPF32[(out >> 2) + i] = r[i];
    return 1;
});
EM_JS(float, navRemaining, (int id), { return globalThis.cubehopNavigation.remaining(id); });
// clang-format on

namespace platform {

namespace {

// The crowd's agent and target states (Detour's numbering).
constexpr int kWalking = 1;
// These three mean that a path is still being worked out: pathPending reports them, and
// remainingDistance falls back on the straight line meanwhile.
constexpr int kTargetValid = 2, kTargetRequesting = 3, kTargetWaitingForQueue = 4,
              kTargetWaitingForPath = 5;

constexpr float kArrivalSlack = 0.05f;  // as the desktop build: arrived within this of the stop
// Half sizes of the search handed to navNearest when an agent is placed or given a destination,
// taller than it is wide.
constexpr float kPlaceHalfExtents[3] = {2.0f, 4.0f, 2.0f};
constexpr int kParams = 7;

// The page gets sixteen flag bits: all areas become 0xffff, and another mask keeps its low sixteen
// bits.
unsigned areaFlags(int areaMask) { return areaMask == Navigation::kAllAreas ? 0xffffu : unsigned(areaMask) & 0xffffu; }

// Each agent has an Entry with the page's id for it and the state last read back. update carries
// data both ways, while most queries answer from the Entry without a call to the page. polys_
// above zero is the sign that a mesh exists.
class BrowserNavigation final : public Navigation {
public:
    explicit BrowserNavigation(Engine& engine) : engine_(engine) {}

    // The order matters: rebuild if the sources changed, send the agents' own changes, step the
    // crowd, then read back. Reading before the step would show the last update's positions, and
    // sending after it would delay changes by one update.
    void update(float dt) override {
        if (!present()) return;
        findNavMeshSources(engine_, sources_);
        geometrySignature(sources_, scratch_);
        // Comparing signatures keeps the build to the updates where the geometry differs. The swap
        // lets both vectors keep their storage.
        if (scratch_ != signature_) {
            signature_.swap(scratch_);
            build();
        }
        if (polys_ <= 0) return;
        for (Entry& e : agents_) {
            NavMeshAgent* a = e.agent.get();
            if (!a) continue;
            // Code moved the transform since we last put it: the agent goes there.
            if (glm::length2(a->transform().position() - a->lastWritten_) > 1e-6f) {
                // The test above compares a squared length, so 1e-6 means a move of more than
                // 0.001. The agent is added anew near its new position, and once placed there it
                // has no destination.
                unplace(e);
                place(e, *a, false);
            }
            if (e.id >= 0) {
                float p[kParams];
                paramsFor(*a, p);
                // e.params holds what the page was last given, so unchanged settings cost no call.
                if (!std::equal(p, p + kParams, e.params)) {
                    std::copy(p, p + kParams, e.params);
                    navSetParameters(e.id, p);
                }
            }
        }
        // With a dt of zero the crowd is not stepped, yet the agents are still read back below.
        if (dt > 0) navUpdate(dt);
        for (Entry& e : agents_) {
            NavMeshAgent* a = e.agent.get();
            // navAgent fills e.state as part of this test; its 0 for an unknown agent skips the
            // entry.
            if (!a || e.id < 0 || !navAgent(e.id, e.state)) continue;
            // Adds back the offset that place took off before searching the mesh.
            const Vec3 p(e.state[0], e.state[1] + a->baseOffset, e.state[2]);
            a->transform().setPosition(p);
            // Without this the next update would take the position written here for a move by code
            // and place the agent again.
            a->lastWritten_ = p;
            // Height is left out so that the agent turns without tilting on slopes. Below a speed
            // of 0.01, whose square is 1e-4, it keeps its facing.
            const Vec3 flat(e.state[3], 0, e.state[5]);
            if (dt > 0 && glm::length2(flat) > 1e-4f)
                a->transform().setRotation(rotateTowards(a->transform().rotation(), lookRotation(flat), a->angularSpeed * dt));
            if (a->hasDestination_ && !e.stopped && int(e.state[7]) == kTargetValid) {
                const float left = navRemaining(e.id);
                if (left <= a->stoppingDistance + kArrivalSlack) {
                    e.stopped = true;
                    // Capped so that code waiting for remainingDistance to fall to the stopping
                    // distance sees it happen. With a stopping distance of 1 and 1.03 left, the
                    // slack lets the agent stop and 1 is reported.
                    e.stoppedRemaining = std::min(left, a->stoppingDistance);
                    navStop(e.id);
                }
            }
        }
    }

    // Builds without comparing. The signature goes straight into signature_, so the next update
    // does not build again for the same geometry.
    void rebuild() override {
        if (!present()) return;
        findNavMeshSources(engine_, sources_);
        geometrySignature(sources_, signature_);
        build();
    }
    bool hasMesh() const override { return polys_ > 0; }
    int buildCount() const override { return builds_; }

    // On failure the hit holds its defaults, with the source as its position.
    bool samplePosition(Vec3 source, NavMeshHit& hit, float maxDistance, int areaMask) override {
        hit = NavMeshHit{};
        hit.position = source;
        // The negated comparison also turns away a NaN distance, and the sum stops being finite as
        // soon as one coordinate is NaN or infinite.
        if (polys_ <= 0 || !(maxDistance >= 0) || !std::isfinite(source.x + source.y + source.z)) return false;
        float r[5];
        navNearest(source.x, source.y, source.z, maxDistance, maxDistance, maxDistance, int(areaFlags(areaMask)), r);
        if (r[0] == 0) return false;
        const Vec3 at(r[1], r[2], r[3]);
        const float d = glm::distance(at, source);
        // The search extends maxDistance along each axis, so its corners lie farther out. With a
        // distance of 1, a point 0.9 off in both x and z is about 1.27 away and is refused here.
        if (d > maxDistance) return false;
        const int area = int(r[4]);
        hit.position = at;
        hit.distance = d;
        // Area numbers count from one and mask bits from zero: area 3 gives 1 << 2, which is 4.
        // Area 0 gives an empty mask.
        hit.mask = area > 0 ? 1 << (area - 1) : 0;
        hit.hit = true;
        return true;
    }

    void addAgent(NavMeshAgent& a) override {
        if (a.slot_ >= 0) return;
        if (!present()) {
            if (!warned_)
                logWarning("Navigation: the page has no path finder loaded; '" + a.gameObject().name() +
                           "' and every other agent stand still");
            warned_ = true;
            return;
        }
        place(agents_.add(a), a, false);
    }

    void removeAgent(NavMeshAgent& a) override {
        Entry* e = entry(a);
        if (!e) return;
        // The page's agent goes first, because its id is held in the entry about to be removed.
        unplace(*e);
        agents_.remove(a);
    }

    bool setDestination(NavMeshAgent& a, Vec3 destination) override {
        Entry* e = entry(a);
        if (!e || e->id < 0 || polys_ <= 0) return false;
        float r[5];
        navNearest(destination.x, destination.y, destination.z, kPlaceHalfExtents[0], kPlaceHalfExtents[1],
                   kPlaceHalfExtents[2], 0xffff, r);
        // The destination kept is the mesh point found, not the point asked for. On failure the
        // agent's fields stay as they were.
        if (r[0] == 0 || !navMoveTo(e->id, r[1], r[2], r[3])) return false;
        a.destination_ = Vec3(r[1], r[2], r[3]);
        a.hasDestination_ = true;
        e->stopped = false;
        return true;
    }

    // Gives 0 for an agent off the mesh or without a destination. After arrival it gives the value
    // update kept when it stopped the agent. While a path is pending, the straight line from the
    // last position read stands in for the path's length.
    float remainingDistance(const NavMeshAgent& a) const override {
        const Entry* e = entry(a);
        if (!e || e->id < 0 || !a.hasDestination_) return 0;
        if (e->stopped) return e->stoppedRemaining;
        switch (int(e->state[7])) {
            case kTargetValid: return navRemaining(e->id);
            case kTargetRequesting:
            case kTargetWaitingForQueue:
            case kTargetWaitingForPath: return glm::distance(Vec3(e->state[0], e->state[1], e->state[2]), a.destination_);
            default: return 0;
        }
    }

    bool isOnNavMesh(const NavMeshAgent& a) const override {
        const Entry* e = entry(a);
        // place sets the walking state itself, so this holds as soon as an agent is placed, before
        // the first read back.
        return e && e->id >= 0 && int(e->state[6]) == kWalking;
    }

    bool pathPending(const NavMeshAgent& a) const override {
        const Entry* e = entry(a);
        if (!e || e->id < 0) return false;
        const int s = int(e->state[7]);
        return s == kTargetRequesting || s == kTargetWaitingForQueue || s == kTargetWaitingForPath;
    }

    Vec3 velocity(const NavMeshAgent& a) const override {
        const Entry* e = entry(a);
        if (!e || e->id < 0) return Vec3(0.0f);
        return Vec3(e->state[3], e->state[4], e->state[5]);
    }

    // Moves the transform in either case; the result tells whether the agent got a place in the
    // crowd.
    bool warp(NavMeshAgent& a, Vec3 position) override {
        Entry* e = entry(a);
        if (!e) {
            a.transform().setPosition(position);
            return false;
        }
        unplace(*e);
        // Cleared here because place returns early, leaving the flag alone, when there is no mesh
        // or no mesh point near.
        a.hasDestination_ = false;
        a.transform().setPosition(position);
        place(*e, a, false);
        return e->id >= 0;
    }

private:
    struct Entry {
        Ref<NavMeshAgent> agent;
        int id = -1;  // the page's agent; -1 when off the mesh
        // Set by update on arrival and cleared by a new destination.
        bool stopped = false;
        float stoppedRemaining = 0;
        float params[kParams] = {};
        float state[8] = {};  // as last read: position, velocity, state, target state
    };

    static bool present() {
        // Asked once and remembered, so every later call gives the first answer.
        static const bool loaded = navPresent() != 0;
        return loaded;
    }

    Entry* entry(const NavMeshAgent& a) { return agents_.find(a); }
    const Entry* entry(const NavMeshAgent& a) const { return agents_.find(a); }

    // The same crowd parameters as the desktop build's.
    static void paramsFor(const NavMeshAgent& a, float* p) {
        p[0] = std::max(0.0f, a.radius);
        p[1] = std::max(0.01f, a.height);
        p[2] = std::max(0.0f, a.acceleration);
        p[3] = std::max(0.0f, a.speed);
        // Both ranges grow with the radius: 0.5 gives 6.1 and 15.1. The added 0.1 keeps them above
        // zero for a radius of zero.
        p[4] = p[0] * 12.0f + 0.1f;
        p[5] = p[0] * 30.0f + 0.1f;
        p[6] = 2;
    }

    // Puts the agent into the crowd at the mesh point nearest its transform (less its offset).
    void place(Entry& e, NavMeshAgent& a, bool keepDestination) {
        // Set first, so that each early return below leaves the agent marked as off the mesh.
        e.id = -1;
        const Vec3 at = a.transform().position() - Vec3(0, a.baseOffset, 0);
        // Recorded even when no place is found, so that update does not search again until the
        // transform moves.
        a.lastWritten_ = a.transform().position();
        if (polys_ <= 0) return;
        float r[5];
        navNearest(at.x, at.y, at.z, kPlaceHalfExtents[0], kPlaceHalfExtents[1], kPlaceHalfExtents[2], 0xffff, r);
        if (r[0] == 0) return;
        paramsFor(a, e.params);
        e.id = navAddAgent(r[1], r[2], r[3], e.params);
        if (e.id < 0) {
            logWarning("Navigation: no room for agent '" + a.gameObject().name() + "' (at most " +
                       std::to_string(settings.maxAgents) + ")");
            return;
        }
        // Fills in what the queries read until the first read back: the mesh point, walking, and
        // no target.
        e.state[0] = r[1];
        e.state[1] = r[2];
        e.state[2] = r[3];
        e.state[6] = float(kWalking);
        e.state[7] = 0;
        // After a rebuild an agent still under way is sent to its destination on the new mesh,
        // while one that had arrived is left standing.
        if (keepDestination && a.hasDestination_ && !e.stopped) {
            const Vec3 d = a.destination_;
            setDestination(a, d);
        } else if (!keepDestination) {
            a.hasDestination_ = false;
        }
    }

    void unplace(Entry& e) {
        if (e.id >= 0) navRemoveAgent(e.id);
        e.id = -1;
    }

    void build() {
        ++builds_;
        // Zeroed before anything can fail, so a failed build leaves no mesh instead of the old
        // count.
        polys_ = 0;
        for (Entry& e : agents_) e.id = -1;  // the page drops its crowd with the old mesh
        buildWalkableGeometry(sources_, settings, geometry_);
        if (!geometry_.tris.empty()) {
            const MeshGrid g = meshGridFor(geometry_, settings);
            if (g.tooLarge()) {
                logError("Navigation: walkable geometry spans " + std::to_string(g.width) + " x " +
                         std::to_string(g.height) + " cells; too large for one mesh, none is built");
            } else {
                const float f[16] = {g.cs, g.ch, g.walkableSlopeAngle, g.maxSimplificationError, g.detailSampleDist,
                                     g.detailSampleMaxError, g.bmin[0], g.bmin[1], g.bmin[2], g.bmax[0], g.bmax[1], g.bmax[2],
                                     settings.agentHeight, settings.agentRadius, settings.agentMaxClimb,
                                     std::max(2.0f, settings.agentRadius * 2)};
                const int n[10] = {g.walkableHeight, g.walkableClimb, g.walkableRadius, g.maxEdgeLen, g.minRegionArea,
                                   g.mergeRegionArea, g.maxVertsPerPoly, g.width, g.height, std::max(1, settings.maxAgents)};
                char why[200] = {};
                const int polys = navBuild(geometry_.verts.data(), int(geometry_.verts.size() / 3), geometry_.tris.data(),
                                           int(geometry_.tris.size() / 3), geometry_.areas.data(), f, n, why);
                // Zero polygons is no error, but it counts as having no mesh.
                if (polys < 0)
                    logError(std::string("Navigation: ") + why);
                else
                    polys_ = polys;
            }
        }
        // Has to follow the setting of polys_, since place and setDestination give up without a
        // mesh.
        for (Entry& e : agents_)
            if (NavMeshAgent* a = e.agent.get()) place(e, *a, true);
    }

    Engine& engine_;
    AgentSlots<Entry> agents_;
    std::vector<NavMeshSource*> sources_;
    // signature_ describes the geometry of the last build; update works out the current one in
    // scratch_ to compare.
    std::vector<float> signature_, scratch_;
    WalkableGeometry geometry_;
    int polys_ = 0;
    int builds_ = 0;
    bool warned_ = false;
};

}  // namespace

std::unique_ptr<Navigation> makeEngineNavigation(Engine& engine) { return std::make_unique<BrowserNavigation>(engine); }

}  // namespace platform
