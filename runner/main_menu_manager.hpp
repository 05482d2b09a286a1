#pragma once
// The runner's main menu: keeps the coin counter up to date, grants a coin per press or
// 100 coins for a rewarded video, opens scenes by name and follows the colour themes.
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/ref.hpp"

namespace platform {
class Button;
class Text;
}  // namespace platform

namespace runner {

class MainMenuManager : public platform::Behaviour<MainMenuManager> {
public:
    platform::Ref<platform::Text> currentCoinText;
    std::string levelName;  // not used by the behaviour
    float frequency = 1;    // seconds between counter refreshes
    platform::Ref<platform::Button> adCoin;

    void start() override;

    void IncrementCoins();
    void IncrementCoinsByAd();
    void LoadLevelByName(const std::string& levelName);
    void changeColorLight();
    void changeColorDark();

private:
    platform::Sequence increaseCoins();
    platform::Sequence TempDisable();
};

}  // namespace runner
