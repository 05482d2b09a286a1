/*
 * Builds a modal list as a tree of UI objects: a canvas, a backdrop drawn first, and a box whose
 * rows run downwards from the title. This code keeps no state between calls: an earlier screen is
 * found by its object name, and the close listener refers to the canvas through a Ref.
 */
#include "platform/ui/achievements_screen.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_builder.hpp"
#include "platform/core/number_text.hpp"

namespace platform {

namespace {
constexpr const char* kScreenName = "Achievements Screen";
constexpr float kRowHeight = 44.0f;

// The value is a percentage already, not a fraction: 50.0 gives "50%". NaN and infinity show as
// "0%".
std::string percentText(double value) {
    return (std::isfinite(value) ? formatFixed(value, 0) : std::string("0")) + "%";
}
}  // namespace

GameObject& openAchievementsScreen(Engine& engine, const std::vector<AchievementProgress>& achievements) {
    // The name is the only link to an earlier screen, so renaming the canvas object would let
    // screens pile up.
    if (GameObject* open = engine.find(kScreenName)) engine.destroy(open);
    // Over every other canvas, laid out on an upright phone's 720 units across its shorter side.
    GameObject& canvas = createCanvas(engine, kScreenName);
    if (auto* c = canvas.getComponent<Canvas>()) {
        c->referenceResolution = {720, 1280};
        c->matchShorterSide = true;
        c->sortingOrder = 100;
    }
    // A dimmed backdrop over the whole screen; as a button without work it takes every tap
    // meant for what lies behind the screen.
    GameObject& backdrop = createUiObject(engine, "Backdrop", canvas, {0, 0}, {0, 0});
    if (auto* rt = backdrop.getComponent<RectTransform>()) {
        rt->anchorMin = Vec2(0);
        rt->anchorMax = Vec2(1);
    }
    backdrop.addComponent<Image>().color = Color{0, 0, 0, 0.6f};
    backdrop.addComponent<Button>().transition = Button::Transition::None;

    const size_t rows = std::max<size_t>(1, achievements.size());
    // Three rows give 200 + 3 * 44 = 332 units. An empty list counts as one row, for its message.
    const float boxHeight = std::min(1000.0f, 200.0f + kRowHeight * float(rows));
    GameObject& box = createUiObject(engine, "Box", canvas, {0, 0}, {600, boxHeight});
    box.addComponent<Image>().color = Color{0.13f, 0.14f, 0.19f, 0.97f};
    const Color light{0.95f, 0.95f, 0.97f, 1};
    addText(createUiObject(engine, "Title", box, {0, boxHeight / 2 - 45}, {560, 60}), "Achievements", 44).color =
        Color{1.0f, 0.80f, 0.30f, 1};

    // Centre of the first row, 100 units below the box's top edge plus half a row. With three rows
    // the centres are 44, 0 and -44, which leaves 100 units under the last one for the Close
    // button.
    float y = boxHeight / 2 - 100 - kRowHeight / 2;
    if (achievements.empty())
        addText(createUiObject(engine, "Row", box, {0, y}, {560, kRowHeight}), "No achievements yet", 28).color = light;
    for (const AchievementProgress& a : achievements) {
        Text& row = addText(createUiObject(engine, "Row", box, {0, y}, {540, kRowHeight}),
                            a.achievementId + ": " + percentText(a.progress), 26);
        row.alignment = Text::Align::Left;
        row.shrinkToFit = true;
        row.color = light;
        y -= kRowHeight;
    }
    Button& close = createButton(engine, "Close", box, {0, -boxHeight / 2 + 50}, {220, 64}, "Close");
    if (auto* img = close.targetGraphic.get()) img->color = Color{1.0f, 0.80f, 0.30f, 1};
    Ref<GameObject> root(&canvas);
    // The listener can outlive the canvas, so it holds a Ref and checks it; a plain reference
    // could dangle.
    close.onClick.addListener([root] {
        if (GameObject* g = root.get()) g->engine().destroy(g);
    });
    return canvas;
}

}  // namespace platform
