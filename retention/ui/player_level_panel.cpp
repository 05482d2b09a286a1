/*
 * Shows the player's level and the XP inside it. start() finds the text and the slider, draws the
 * current state and subscribes; later XP changes come back through Refresh().
 */
#include "retention/ui/player_level_panel.hpp"

#include "platform/core/engine.hpp"
#include "platform/ui/tween.hpp"
#include "retention/ui/ui_find.hpp"

namespace retention::UI {

using namespace platform;

void PlayerLevel::start() {
    if (GameObject* g = childNamed(gameObject(), "PlayerLevel")) levelText = Ref<Text>(g->getComponent<Text>());
    if (GameObject* g = childNamed(gameObject(), "Slider")) xpSlider = Ref<Slider>(g->getComponent<Slider>());
    Refresh(retention::PlayerLevel::GetLevelInfo());
    Ref<PlayerLevel> self(this);
    retention::PlayerLevel::AddOnXpChangeListener([self](const LevelInfo& info) {
        if (PlayerLevel* p = self.get()) p->Refresh(info);
    });
}

void PlayerLevel::Refresh(const LevelInfo& info) {
    if (auto* t = levelText.get()) t->text = "Level " + std::to_string(info.playerLevel());
    if (Slider* s = xpSlider.get()) {
        // The range is set before the tween starts, since it can change with the level. At 40 of
        // 100 XP the bar glides to 40 on a scale of 100.
        s->maxValue = float(info.nextLevelXP());
        engine().tweens().sliderValue(xpSlider, float(info.currentXp()), 0.3f);
    }
}

}  // namespace retention::UI
