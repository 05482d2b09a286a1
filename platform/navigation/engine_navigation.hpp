#pragma once
// The navigation the engine makes for itself: over Recast (mesh building) and Detour
// (queries, crowd of agents); in a build without those libraries, one with no mesh, where
// every agent stands still and every query misses.
#include <memory>

#include "platform/navigation/navigation.hpp"

namespace platform {

std::unique_ptr<Navigation> makeEngineNavigation(Engine& engine);

}  // namespace platform
