/*
 * Moves agents in straight lines using only their own public fields and a list of references, with
 * no path finding or avoidance. setDestination stores the goal in the agent, update steps toward
 * it each frame, and remainingDistance measures to the same raised point, so the two agree on
 * arrival. Tests read the recorded vectors, which grow until the test clears them. meshPresent
 * changes only the answer of hasMesh; sampling and movement work regardless.
 */
#pragma once
// Test double for the engine's navigation: a flat floor at `floorY` everywhere, agents that
// walk straight to their destination at their speed and stop at their stopping distance,
// and a record of every destination set and every point sampled.
#include <algorithm>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/core/engine.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/navigation.hpp"

namespace platform {

class RecordingNavigation final : public Navigation {
public:
    struct Destination {
        std::string agent;
        Vec3 point;
        double time;
    };
    struct Sample {
        Vec3 source;
        float maxDistance;
        int areaMask;
    };
    float floorY = 0;
    bool meshPresent = true;  // false: answers hasMesh() as a build without a path finder does
    std::vector<Destination> destinations;
    std::vector<Sample> samples;

    explicit RecordingNavigation(Engine& engine) : engine_(engine) {}

    void update(float dt) override {
        for (auto& r : agents_) {
            NavMeshAgent* a = r.get();
            if (!a || !a->hasDestination_) continue;
            const Vec3 at = a->transform().position();
            const Vec3 to = a->destination_ + Vec3(0, a->baseOffset, 0);
            const float left = glm::distance(at, to);
            // The destination stays set on arrival, so an agent pushed away later walks back.
            if (left <= a->stoppingDistance) continue;
            // The step is cut short at the stopping distance: with 4 left, stopping at 2, speed
            // 3.5 and dt 1, it moves 2 rather than 3.5.
            const float step = std::min(left - a->stoppingDistance, a->speed * dt);
            // Guards the division when the agent stands exactly on its goal, which gets this far
            // only with a negative stopping distance.
            if (left > 0) a->transform().setPosition(at + (to - at) / left * step);
        }
    }
    void rebuild() override { ++builds_; }
    bool hasMesh() const override { return meshPresent; }
    int buildCount() const override { return builds_; }

    bool samplePosition(Vec3 source, NavMeshHit& hit, float maxDistance, int areaMask) override {
        // Recorded before the range test, so misses appear in samples as well.
        samples.push_back({source, maxDistance, areaMask});
        hit = NavMeshHit{};
        hit.position = source;
        // Only height counts: with the floor at 0, a source at y = 3 misses for a maxDistance of
        // 2, whatever its x and z. On a miss the hit holds the source position.
        const float d = std::abs(source.y - floorY);
        if (d > maxDistance) return false;
        hit.position = Vec3(source.x, floorY, source.z);
        hit.distance = d;
        hit.mask = 1;
        hit.hit = true;
        return true;
    }

    void addAgent(NavMeshAgent& a) override {
        // Adding an agent twice keeps one entry, so update cannot move it twice in a frame.
        if (std::find(agents_.begin(), agents_.end(), Ref<NavMeshAgent>(a)) == agents_.end()) agents_.emplace_back(a);
    }
    void removeAgent(NavMeshAgent& a) override {
        agents_.erase(std::remove(agents_.begin(), agents_.end(), Ref<NavMeshAgent>(a)), agents_.end());
    }
    bool setDestination(NavMeshAgent& a, Vec3 destination) override {
        // The record keeps the point as requested, while the agent gets it dropped to floorY.
        destinations.push_back({a.gameObject().name(), destination, engine_.time().time});
        a.destination_ = Vec3(destination.x, floorY, destination.z);
        a.hasDestination_ = true;
        return true;
    }
    float remainingDistance(const NavMeshAgent& a) const override {
        if (!a.hasDestination_) return 0;
        return glm::distance(a.transform().position(), a.destination_ + Vec3(0, a.baseOffset, 0));
    }
    bool isOnNavMesh(const NavMeshAgent&) const override { return true; }
    bool pathPending(const NavMeshAgent&) const override { return false; }
    Vec3 velocity(const NavMeshAgent&) const override { return Vec3(0.0f); }
    bool warp(NavMeshAgent& a, Vec3 position) override {
        // The position is used as given, without floorY or baseOffset. Clearing the destination
        // keeps the next update from walking the agent away.
        a.transform().setPosition(position);
        a.hasDestination_ = false;
        return true;
    }

private:
    Engine& engine_;
    std::vector<Ref<NavMeshAgent>> agents_;
    int builds_ = 0;
};

}  // namespace platform
