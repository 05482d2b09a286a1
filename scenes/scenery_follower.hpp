#pragma once
// SceneryFollower: after the frame's movement it puts each group of scenery pieces where its
// object is (the object's world position and rotation; the pieces are laid out in world units
// along its axes), and parks the group far below the course while the object is gone or
// inactive (a key picked up, a door opened, a walker down). Groups whose object has not moved
// are left alone. The groups are roots or children of a root at the origin with no turn or
// scale: their local placement is taken as their world one.
//
// The pieces are not the objects' children so that they can be kept across reloads with the
// rest of the scenery: no scenery object is made or destroyed with the course's objects, and
// these get the same ids in the engine's registry (the order that contacts and triggers are
// told in) as they would without any scenery.
#include <array>

#include "platform/core/engine.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace scenes {

class SceneryFollower : public platform::Behaviour<SceneryFollower> {
public:
    static constexpr int kMaxGroups = 64;
    static constexpr float kParkedY = -1000;
    struct Group {
        platform::Ref<platform::GameObject> pieces;
        platform::Ref<platform::GameObject> target;
    };

    std::array<Group, kMaxGroups> groups{};
    int groupCount = 0;

    // Adds a group; false (with a warning) once kMaxGroups are in.
    bool add(platform::GameObject& pieces, platform::GameObject& target);
    void lateUpdate() override;
};

}  // namespace scenes
