#pragma once
// Small helpers that build UI trees in scene builders and tests.
#include <string>

#include "platform/core/math.hpp"

namespace platform {

class Engine;
class GameObject;
class Text;
class Button;

// The screen size UI is designed at.
inline const Vec2 kReferenceResolution{1280.0f, 720.0f};

// A root object with a Canvas and a RectTransform that covers the screen, laid out at the
// reference resolution and scaled to the real screen.
GameObject& createCanvas(Engine& engine, std::string name);
// A child of parent with a RectTransform of this size, its pivot at anchoredPos from the
// parent's centre.
GameObject& createUiObject(Engine& engine, std::string name, GameObject& parent, Vec2 anchoredPos, Vec2 size);
// Adds a Text with these contents to the object.
Text& addText(GameObject& object, std::string text, float fontSize = 32);
// A button object (RectTransform, Image, Button showing that Image) with a child "Label"
// whose Text (black, stretched over the button) reads label.
Button& createButton(Engine& engine, std::string name, GameObject& parent, Vec2 anchoredPos, Vec2 size,
                     std::string label);

}  // namespace platform
