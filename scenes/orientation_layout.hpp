#pragma once
// OrientationLayout: elements that sit in one place on an upright screen and in another on a
// sideways one. It places them when the scene starts and again whenever the screen turns.
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/rect_transform.hpp"
#include "scenes/ui_pieces.hpp"

namespace scenes {

class OrientationLayout : public platform::Behaviour<OrientationLayout> {
public:
    struct Entry {
        platform::Ref<platform::RectTransform> element;
        ui::Place upright, sideways;
    };
    std::vector<Entry> entries;

    void add(platform::RectTransform& element, const ui::Place& upright, const ui::Place& sideways);
    void start() override;
    void update() override;

    // Whether the screen is upright (taller than wide).
    bool upright() const;

private:
    void apply(bool upright);
    int placed_ = -1;  // -1 not yet, 0 sideways, 1 upright
};

}  // namespace scenes
