/*
 * Builds ready-made UI objects by creating engine objects and attaching components to them.
 * createCanvas() makes the root, createUiObject() makes a positioned child, and createButton()
 * combines that child with an image, a button and a nested label made by the same helpers.
 */
#include "platform/ui/ui_builder.hpp"

#include <utility>

#include "platform/core/engine.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

namespace platform {

GameObject& createCanvas(Engine& engine, std::string name) {
    GameObject& object = engine.createObject(std::move(name));
    auto& canvas = object.addComponent<Canvas>();
    // Screens are designed at 1280 x 720 and scale with the window.
    canvas.referenceResolution = kReferenceResolution;
    auto& rt = object.addComponent<RectTransform>();
    rt.anchorMin = Vec2(0.0f);
    rt.anchorMax = Vec2(1.0f);
    // With the anchors at the screen's corners, zero means exactly the screen's size; the default
    // of 100 would make the root 100 units larger on each axis.
    rt.sizeDelta = Vec2(0.0f);
    return object;
}

GameObject& createUiObject(Engine& engine, std::string name, GameObject& parent, Vec2 anchoredPos, Vec2 size) {
    GameObject& object = engine.createObject(std::move(name), &parent);
    auto& rt = object.addComponent<RectTransform>();
    // The anchors and pivot keep their default of 0.5, so this is an offset between centres: in a
    // 1280 x 720 parent, (0, -100) puts the centre at (640, 260).
    rt.anchoredPosition = anchoredPos;
    rt.sizeDelta = size;
    return object;
}

Text& addText(GameObject& object, std::string text, float fontSize) {
    auto& t = object.addComponent<Text>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    return t;
}

Button& createButton(Engine& engine, std::string name, GameObject& parent, Vec2 anchoredPos, Vec2 size,
                     std::string label) {
    GameObject& object = createUiObject(engine, std::move(name), parent, anchoredPos, size);
    auto& image = object.addComponent<Image>();
    auto& button = object.addComponent<Button>();
    button.targetGraphic = Ref<Image>(image);

    GameObject& labelObject = createUiObject(engine, "Label", object, Vec2(0.0f), Vec2(0.0f));
    auto& rt = *labelObject.getComponent<RectTransform>();
    // The label was created with zero size, so stretched anchors give it exactly the button's
    // rectangle and it follows later size changes.
    rt.anchorMin = Vec2(0.0f);
    rt.anchorMax = Vec2(1.0f);
    auto& text = addText(labelObject, std::move(label));
    text.color = Color::black();
    return button;
}

}  // namespace platform
