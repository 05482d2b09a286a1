#pragma once
// NavMeshAgent: walks its object over the navigation mesh to a destination, by itself, at
// `speed` with `acceleration`, keeping `radius` from others. It stops within
// `stoppingDistance` of the destination. The engine's Navigation moves it every frame and
// places the transform `baseOffset` above the mesh. Moving the transform by code puts the
// agent there (it is warped).
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace platform {

class Navigation;

class NavMeshAgent : public Behaviour<NavMeshAgent> {
public:
    float speed = 3.5f;
    float acceleration = 8;
    float angularSpeed = 120;  // degrees per second the object turns toward its motion
    float stoppingDistance = 0;
    float radius = 0.5f;
    float height = 2;
    float baseOffset = 0;

    bool setDestination(Vec3 target);
    Vec3 destination() const { return destination_; }
    bool hasDestination() const { return hasDestination_; }
    float remainingDistance() const;
    bool pathPending() const;
    bool isOnNavMesh() const;
    Vec3 velocity() const;
    bool warp(Vec3 position);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Kept by the navigation.
    Vec3 destination_{0.0f};
    bool hasDestination_ = false;
    Vec3 lastWritten_{0.0f};  // where the navigation last put the transform
    int slot_ = -1;           // the navigation's own index, -1 when not added

private:
    Navigation& nav() const;
};

}  // namespace platform
