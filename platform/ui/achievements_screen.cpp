#include "platform/ui/achievements_screen.hpp"

#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_builder.hpp"
#include "platform/core/number_text.hpp"

namespace platform {

namespace {
constexpr const char* kScreenName = "Achievements Screen";
constexpr float kRowHeight = 44.0f;

std::string percentText(double value) {
    return (std::isfinite(value) ? formatFixed(value, 0) : std::string("0")) + "%";
}
}  // namespace

GameObject& openAchievementsScreen(Engine& engine, const std::vector<AchievementProgress>& achievements) {
    if (GameObject* open = engine.find(kScreenName)) engine.destroy(open);
    GameObject& canvas = createCanvas(engine, kScreenName);
    const float top = 0.5f * kReferenceResolution.y - 60.0f;
    addText(createUiObject(engine, "Title", canvas, {0, top}, {800, 60}), "Achievements", 44);

    GameObject& list = createUiObject(engine, "List", canvas, {0, 0}, {800, 500});
    float y = 200.0f;
    if (achievements.empty()) addText(createUiObject(engine, "Row", list, {0, y}, {800, kRowHeight}), "No achievements yet");
    for (const AchievementProgress& a : achievements) {
        Text& row = addText(createUiObject(engine, "Row", list, {0, y}, {800, kRowHeight}),
                            a.achievementId + ": " + percentText(a.progress));
        row.alignment = Text::Align::Left;
        y -= kRowHeight;
    }
    Button& close = createButton(engine, "Close", canvas, {0, -0.5f * kReferenceResolution.y + 60.0f}, {220, 64}, "Close");
    Ref<GameObject> root(&canvas);
    close.onClick.addListener([root] {
        if (GameObject* g = root.get()) g->engine().destroy(g);
    });
    return canvas;
}

}  // namespace platform
