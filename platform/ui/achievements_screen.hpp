#pragma once
// The local game services' achievements screen: a box over a dimmed screen (over every other
// canvas, taking the taps meant for what lies behind it) listing each achievement with its
// progress, and a "Close" button that removes it. Opening it again replaces the one shown.
#include <vector>

#include "platform/services/game_services.hpp"

namespace platform {

class Engine;
class GameObject;

// The screen's root object is named "Achievements Screen"; each row is a Text "<id>: <n>%",
// or one row "No achievements yet" for an empty list.
GameObject& openAchievementsScreen(Engine& engine, const std::vector<AchievementProgress>& achievements);

}  // namespace platform
