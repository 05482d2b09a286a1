#pragma once
// SceneryLoop: keeps a stretch of scenery coming for as long as the course does. The scenery
// spawners dress one stretch of `length` units once, on their first frame; this component
// then gathers what each spawner placed under its group and, whenever a group has fallen
// more than `behind` units behind the player, moves the whole group `length` units ahead,
// past the last one. Nothing is created or destroyed while playing.
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

namespace platform {
class GameObject;
}

namespace scenes {

class SceneryLoop : public platform::Behaviour<SceneryLoop> {
public:
    std::vector<platform::Ref<platform::GameObject>> groups;  // scatter boxes and building spots
    float length = 480;
    float behind = 60;

    void lateUpdate() override;

private:
    void gather();
    bool gathered_ = false;
    platform::Ref<platform::GameObject> player_;
};

}  // namespace scenes
