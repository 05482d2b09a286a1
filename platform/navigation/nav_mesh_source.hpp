#pragma once
// NavMeshSource: marks the box collider on its object as navigation geometry: a floor
// agents walk on (walkable) or an obstacle they keep clear of, in one of the areas 0..15.
#include "platform/core/component.hpp"

namespace platform {

class NavMeshSource : public Behaviour<NavMeshSource> {
public:
    bool walkable = true;
    int area = 0;  // 0..15; others are taken as 0 (warning when built)
};

}  // namespace platform
