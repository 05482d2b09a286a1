#pragma once
// RunnerLevelScreen: what a level scene's screen shows in each state of the run. The level
// scene manager and the in-level menu decide the state (waiting for the tap, playing, paused,
// over, won) and switch their own texts and panels; this component, after every frame's
// movement, follows that state with the rest of the screen:
//   - the control buttons show only while the run is being played;
//   - the centre message (the manager's "TAP!", final score or win line) moves to the slot
//     of the screen that shows it: the start screen, the game-over panel, the win panel;
//   - the menu panel is titled PAUSED or GAME OVER; its theme button shows only in the pause
//     menu, and the quit button takes the empty place beside it otherwise;
//   - the coins of this run (coins banked since the scene started, the level bonus aside) show
//     in the HUD and on the panels, and the best score in the HUD;
//   - the win panel shows the score, the run's coins, the level bonus paid (once it is) and the seconds
//     until the next level, and the level-clear sound plays once;
//   - texts on recoloured pictures take dark or light ink to stay readable on either theme.
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace platform {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace platform
namespace runner {
class GameSceneManager;
class MenuUSS;
}  // namespace runner

namespace scenes {

class RunnerLevelScreen : public platform::Behaviour<RunnerLevelScreen> {
public:
    enum class State { Waiting, Playing, Paused, Over, Won };

    platform::Ref<runner::GameSceneManager> manager;
    platform::Ref<runner::MenuUSS> menu;
    platform::Ref<platform::GameObject> controls;  // the group of control buttons
    platform::Ref<platform::GameObject> startSlot, overSlot, winSlot;  // where the centre message goes
    platform::Ref<platform::Text> menuTitle;                           // PAUSED / GAME OVER
    platform::Ref<platform::GameObject> overStats;                     // score, best, coins rows
    platform::Ref<platform::Button> themeButton, quitButton;
    platform::Vec2 quitBesideTheme{0.0f}, quitAlone{0.0f};  // the quit button's two places
    platform::Ref<platform::GameObject> winPanel;
    platform::Ref<platform::Text> winScore, winBonus, winNext;  // the run's coins are in runCoinTexts
    platform::Ref<platform::GameObject> bonusRow;                // shown once a level bonus is paid
    std::vector<platform::Ref<platform::Text>> runCoinTexts;  // the run's coins, HUD and panels
    platform::Ref<platform::Text> bestText;                   // "BEST n" in the HUD
    // The next level's number stands at the progress bar's end and shows with the bar.
    platform::Ref<platform::GameObject> progressBar;
    platform::Ref<platform::Text> nextLevelText;
    float winSeconds = 5;  // how long the win shows before the next level loads
    bool lightTheme = true;

    // Texts that take dark or light ink, whichever reads on the nearest picture under them
    // (its parents' images; a see-through one counts as the sky behind it).
    std::vector<platform::Ref<platform::Text>> inks;

    // The theme button's work: switches the level to the other colour theme.
    void toggleTheme();
    // The level bonus the win has just paid: the win panel's bonus row shows it.
    void bonusPaid(int coins) { bonusPaid_ = coins; }
    State state() const { return state_; }

    void start() override;
    void lateUpdate() override;

private:
    State readState() const;
    void enter(State s);
    void placeMessage(platform::GameObject* slot);
    void refreshNumbers();

    State state_ = State::Waiting;
    bool entered_ = false;
    int coinsAtStart_ = 0;
    int coinsWhilePlaying_ = 0;
    int bonusPaid_ = 0;  // the level bonus the win paid, told by the scene's binding
    int shownRunCoins_ = -1, shownBest_ = -1, shownBonus_ = -1, shownNext_ = -1, shownWinScore_ = -1;
    float wonAt_ = 0;
    std::string nextPrefix_;
};

}  // namespace scenes
