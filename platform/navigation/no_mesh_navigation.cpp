// The engine's navigation in a build without Recast and Detour: there is never a mesh, so
// agents stand where they are put, destinations are refused and samples miss.
#include "platform/navigation/engine_navigation.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"

namespace platform {

namespace {

class NoMeshNavigation final : public Navigation {
public:
    void update(float) override {}
    void rebuild() override {}
    bool hasMesh() const override { return false; }
    int buildCount() const override { return 0; }
    bool samplePosition(Vec3 source, NavMeshHit& hit, float, int) override {
        // Resetting first leaves hit false and the distance infinite, whatever the caller passed
        // in; only the position is then set, to the query point.
        hit = NavMeshHit{};
        hit.position = source;
        return false;
    }
    void addAgent(NavMeshAgent& agent) override {
        // The flag is set by the first agent added, so a scene with hundreds of agents logs one
        // line, naming that first agent.
        if (warned_) return;
        warned_ = true;
        logWarning("Navigation: this build has no path finder; '" + agent.gameObject().name() + "' and every other agent stand still");
    }
    void removeAgent(NavMeshAgent&) override {}
    bool setDestination(NavMeshAgent&, Vec3) override { return false; }
    float remainingDistance(const NavMeshAgent&) const override { return 0; }
    bool isOnNavMesh(const NavMeshAgent&) const override { return false; }
    bool pathPending(const NavMeshAgent&) const override { return false; }
    Vec3 velocity(const NavMeshAgent&) const override { return Vec3(0.0f); }
    bool warp(NavMeshAgent& agent, Vec3 position) override {
        // The transform is moved although the result is false: the caller gets the position it
        // asked for and still learns that the agent is on no mesh.
        agent.transform().setPosition(position);
        return false;
    }

private:
    bool warned_ = false;
};

}  // namespace

std::unique_ptr<Navigation> makeEngineNavigation(Engine&) { return std::make_unique<NoMeshNavigation>(); }

}  // namespace platform
