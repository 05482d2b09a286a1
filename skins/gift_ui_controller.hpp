#pragma once
// The stand-alone gift screen: the gem balance, the free-gift button or the countdown to
// the next gift, and the prize presentation after a claim.
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/sequence.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

namespace skins {

class UIController : public platform::Behaviour<UIController> {
public:
    // Scene values.
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    platform::Ref<platform::Text> numberOfGoldCubesText;
    platform::Ref<platform::Button> freeGiftButton;
    platform::Ref<platform::Button> remainingTimeUIText;  // its first child's Text shows the countdown
    platform::Ref<platform::GameObject> presentCube;       // template
    platform::Ref<platform::GameObject> presentExplosion;  // template
    platform::Ref<platform::GameObject> prizeMenu;
    platform::Ref<platform::Text> newGemsText;

    // Hands the interval to the timer, fills the gem label, shows the button or the
    // countdown and starts the once-a-second countdown.
    void start() override;

    // Bound to buttons in the scene.
    void onFreeGiftButtonClicked();
    void onPrizeDoneButtonClicked();

    // Steps (public for tests and the repeating call).
    void updateStatusOfButtons();       // button while the gift is available, else the countdown
    void updateTimeRemainingUIText();   // "D.HH:MM:SS" or "HH:MM:SS"

private:
    platform::Sequence prizeSequence(int n);
    platform::Sequence wrongClockMessage();
    void startCountdown();
    void updateGemsLabel();
    void setCountdownText(const std::string& text);
};

}  // namespace skins
