#pragma once
// PlayerXP: the XP result panel. It animates a gain on its bar and flags a level-up.
#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "retention/player_level.hpp"

namespace retention {

class PlayerXP : public platform::Behaviour<PlayerXP> {
public:
    platform::Ref<platform::Text> totalXPText;
    platform::Ref<platform::Text> maxXPText;
    platform::Ref<platform::Text> playerLevelText;
    platform::Ref<platform::Text> xpGainedText;  // its object may carry an AnimationPlayer
    platform::Ref<platform::Slider> xpSlider;
    platform::Ref<platform::GameObject> levelUpTag;

    void start() override;
    void UpdateUI(const LevelInfo& li);
};

}  // namespace retention
