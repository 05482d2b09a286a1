/*
 * Builds one button per level from the template at start, styled by the record at that moment, and
 * routes each tap to SelectLevel. That method checks the record again before it stores the level
 * and loads the scene, so the look of a button does not decide whether it opens.
 */
#include "runner/level_selection.hpp"

#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"
#include "runner/level_progress.hpp"

namespace runner {

void LevelSelection::start() {
    platform::Engine& e = engine();
    platform::GameObject* tpl = levelButtonTemplate.get();
    platform::RectTransform* parent = content.get();
    if (!tpl || !parent || columns < 1) {
        platform::logWarning("LevelSelection: no button template or content; the grid stays empty");
        return;
    }
    const int unlocked = highestLevelReached(e);
    // Rounds up so that a partly filled last row gets its space: 500 levels in 10 columns need 50
    // rows, 501 need 51. The check above rules out dividing by zero.
    const int rows = (levelCount + columns - 1) / columns;
    parent->sizeDelta = platform::Vec2(float(columns) * cellSize, float(rows) * cellSize);
    // The listeners hold this handle instead of `this`, so a tap after the component has gone does
    // nothing.
    platform::Ref<LevelSelection> self(this);
    for (int n = 1; n <= levelCount; ++n) {
        platform::GameObject& b = e.instantiate(*tpl, &parent->gameObject());
        b.setName("Level " + std::to_string(n));
        // Places the cell's centre, with rows going down as negative y: level 12 in 10 columns of
        // size 110 is column 1, row 1, at (165, -165).
        if (auto* rt = b.getComponent<platform::RectTransform>())
            rt->anchoredPosition = platform::Vec2((float((n - 1) % columns) + 0.5f) * cellSize,
                                                  -(float((n - 1) / columns) + 0.5f) * cellSize);
        const bool open = n <= unlocked;
        if (auto* t = b.getComponentInChildren<platform::Text>(true)) {
            t->text = std::to_string(n);
            // Below the lock on a locked level.
            if (auto* rt = t->gameObject().getComponent<platform::RectTransform>(); rt && !open) {
                rt->anchorMin = {0, 0};
                rt->anchorMax = {1, 0.5f};
                t->fontSize *= 0.75f;
            }
        }
        for (const platform::Ref<platform::GameObject>& child : b.transform().children())
            if (platform::GameObject* c = child.get(); c && c->name() == "Lock") c->setActive(!open);
        auto* button = b.getComponent<platform::Button>();
        if (!button) continue;
        // Only the colour differs; locked buttons get the listener too, which is how their taps
        // reach onLocked.
        if (auto* img = button->targetGraphic.get()) img->color = open ? openColor : lockedColor;
        button->onClick.addListener([self, n] {
            if (LevelSelection* s = self.get()) s->SelectLevel(n);
        });
    }
}

void LevelSelection::SelectLevel(int n) {
    platform::Engine& e = engine();
    if (n < 1 || n > levelCount) return;
    // Read at the tap rather than kept from start(), so a record raised in between counts.
    const int reached = highestLevelReached(e);
    if (n > reached) {
        if (onLocked) onLocked(n, reached);
        return;
    }
    if (onOpen) onOpen();
    // Must be stored before the load, since the level scene takes its level from this key.
    e.prefs().setInt("ItsLeveln", n);
    e.scenes().load(levelScene);
}

}  // namespace runner
