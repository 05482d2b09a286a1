#pragma once
// The level badge: "Level <n>" and a bar of the XP inside the level (children "PlayerLevel", "Slider").
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "retention/player_level.hpp"

namespace retention::UI {

class PlayerLevel : public platform::Behaviour<PlayerLevel> {
public:
    platform::Ref<platform::Text> levelText;
    platform::Ref<platform::Slider> xpSlider;

    void start() override;
    void Refresh(const LevelInfo& info);
};

}  // namespace retention::UI
