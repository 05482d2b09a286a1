#pragma once
// Which input actions a level offers on screen, by band of levels, and the component that
// shows the matching control buttons when a level scene starts.
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

namespace platform {
class GameObject;
}

namespace runner {

enum class RunnerAction { Jump, JetPack, GravityFlip };

// The actions of a level: 1-10 jump (a double jump), 11-49 also the jet pack, 50 and up
// also the gravity flip; the endless course (level 0 or less) jump and jet pack.
std::vector<RunnerAction> actionsForLevel(int level);

class LevelControls : public platform::Behaviour<LevelControls> {
public:
    platform::Ref<platform::GameObject> jumpButton, jetPackButton, gravityButton;

    // Shows the buttons of the level the scene's manager is entering.
    void start() override;
};

}  // namespace runner
