#pragma once
// Slider: a value between minValue and maxValue, moved by the player or by code.
#include "platform/core/component.hpp"
#include "platform/ui/ui_event.hpp"

namespace platform {

class Slider : public Behaviour<Slider> {
public:
    using ValueChangedEvent = UiEvent<float>;

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;  // values are rounded to whole numbers
    ValueChangedEvent onValueChanged;  // called with the new value when it changes

    // The value as last set (0 before the first set).
    float value() const { return value_; }
    // Clamps to [minValue, maxValue], rounds when wholeNumbers, and notifies the listeners
    // when the value changed. A value that is not a number is ignored (warning).
    void setValue(float v);
    // The same without notifying the listeners.
    void setValueWithoutNotify(float v);
    // Position of the value between minValue (0) and maxValue (1); 0 when the range is empty.
    float normalizedValue() const;
    void setNormalizedValue(float n);

private:
    bool assign(float v);  // true when the stored value changed
    float value_ = 0;
};

}  // namespace platform
