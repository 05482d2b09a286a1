#pragma once
// The level-selection screen: a scrollable grid of the levels 1-500, one button per level
// made from a template; levels beyond the highest one reached are locked. A press stores
// the level under "ItsLeveln" and opens the level scene. A locked level shows the template's
// child "Lock" (hidden on open levels) with its number below it, and still answers a tap, so
// that the screen can say which level opens it.
#include <functional>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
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
    platform::Color openColor{1.0f, 0.80f, 0.30f, 1};
    platform::Color lockedColor{0.6f, 0.6f, 0.65f, 1};
    std::function<void()> onOpen;                        // an open level was tapped (before it loads)
    std::function<void(int level, int reached)> onLocked;  // a locked one was; `reached` opens the next

    void start() override;
    // Opens level n when it is unlocked; a locked level calls onLocked, an unknown one does nothing.
    void SelectLevel(int n);
};

}  // namespace runner
