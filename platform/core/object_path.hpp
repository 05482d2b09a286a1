#pragma once
// A scene object named by its place in the scene: the names from its root down, joined by
// '/' ("Canvas/Menu/Play"). Among siblings of the same name (roots count as siblings of one
// another, in creation order), the second is "Name#1", the third "Name#2", and so on. '/',
// '#' and '\' inside a name are written with a '\' before them. A replay names the buttons it
// presses this way, so that a recording made in one run finds them in the next.
#include <string>
#include <string_view>

namespace platform {

class Engine;
class GameObject;

std::string objectPath(const GameObject& object);
// The live scene object (templates never) at this path; null when there is none.
GameObject* findObjectByPath(const Engine& engine, std::string_view path);

}  // namespace platform
