#pragma once
// The highest level the player has reached, which unlocks the level selection up to it.
// Kept in the settings store under "HighestLevelReached" (absent: 1); a level scene records
// its level when it starts, so a won level unlocks the next one as it loads.
#include <string_view>

#include "platform/core/component.hpp"

namespace platform {
class Engine;
}

namespace runner {

inline constexpr std::string_view kHighestLevelKey = "HighestLevelReached";

int highestLevelReached(platform::Engine& engine);
// Raises the record to `level` (never lowers it).
void recordLevelReached(platform::Engine& engine, int level);

// In a level scene: records the level being entered on the first frame.
class LevelProgress : public platform::Behaviour<LevelProgress> {
public:
    void start() override;
};

}  // namespace runner
