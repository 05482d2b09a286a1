#pragma once
// The level-selection screen: a scrollable grid of the levels 1-500, one button per level
// made from a template; levels beyond the highest one reached are locked. A press stores
// the level under "ItsLeveln" and opens the level scene.
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

namespace platform {
class GameObject;
class RectTransform;
}  // namespace platform

namespace runner {

class LevelSelection : public platform::Behaviour<LevelSelection> {
public:
    platform::Ref<platform::GameObject> levelButtonTemplate;  // a Button with a child Text
    platform::Ref<platform::RectTransform> content;           // the scroll view's content
    int levelCount = 500;
    int columns = 10;
    float cellSize = 110;
    std::string levelScene = "Level";

    void start() override;
    // Opens level n when it is unlocked; a locked or unknown level does nothing.
    void SelectLevel(int n);
};

}  // namespace runner
