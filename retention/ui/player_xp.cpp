/*
 * Presents an XP change as amounts, level, a filling bar, the gain and a level-up tag. start()
 * just subscribes, so the panel keeps its scene values until the first change reaches UpdateUI().
 */
#include "retention/ui/player_xp.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/ui/animation_player.hpp"
#include "platform/ui/tween.hpp"

namespace retention {

using namespace platform;

void PlayerXP::start() {
    Ref<PlayerXP> self(this);
    PlayerLevel::AddOnXpChangeListener([self](const LevelInfo& li) {
        if (PlayerXP* p = self.get()) p->UpdateUI(li);
    });
}

void PlayerXP::UpdateUI(const LevelInfo& li) {
    if (auto* t = totalXPText.get()) t->text = std::to_string(li.currentXp()) + " XP";
    if (auto* t = maxXPText.get()) t->text = std::to_string(li.nextLevelXP()) + " XP";
    if (auto* t = playerLevelText.get()) t->text = "Level " + std::to_string(li.playerLevel());
    if (Slider* s = xpSlider.get()) {
        s->maxValue = float(li.nextLevelXP());
        // The bar is put back to the old XP first, so the tween shows the gain: going from 30 to
        // 50 XP, it starts at 30 and takes 0.8 s to reach 50.
        s->setValue(float(li.oldXP()));
        engine().tweens().sliderValue(xpSlider, float(li.currentXp()), 0.8f);
    }
    if (Text* t = xpGainedText.get()) {
        t->text = "+" + std::to_string(li.xpGained());
        log("XP gained: " + std::to_string(li.xpGained()));
        GameObject& label = t->gameObject();
        // The label is switched on before its animation starts; a gain of zero or less hides it.
        if (li.xpGained() > 0) {
            label.setActive(true);
            if (auto* anim = label.getComponent<AnimationPlayer>()) anim->play("XPGainedFadeUp");
        } else {
            label.setActive(false);
        }
    }
    if (li.levelUp())
        if (GameObject* tag = levelUpTag.get()) tag->setActive(true);
}

}  // namespace retention
