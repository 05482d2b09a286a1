#pragma once
// The engine's navigation over Recast (mesh building) and Detour (queries, crowd of agents).
#include <memory>

#include "platform/navigation/navigation.hpp"

namespace platform {

std::unique_ptr<Navigation> makeRecastNavigation(Engine& engine);

}  // namespace platform
