#pragma once
// Text: a line of text on a UI element, drawn inside its RectTransform.
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace platform {

class Text : public Behaviour<Text> {
public:
    enum class Align { Left, Center, Right };

    std::string text;
    float fontSize = 32;
    Color color = Color::white();
    Align alignment = Align::Center;
    // A line wider than the element is drawn at the smaller size that fits its width.
    bool shrinkToFit = false;
};

}  // namespace platform
