#pragma once
// The game-play screen: start, in-game, game-over and prize menus, the score, best-score
// and gem labels, the sliding game-over panels with the free gift and the new-ball offer.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/math.hpp"
#include "platform/core/sequence.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

namespace hop {

class GamePlayUIController : public platform::Behaviour<GamePlayUIController> {
public:
    // Scene values.
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int numberOfGemsToUnlockNewBall = 100;
    std::string beforeScoreText;
    std::string afterScoreText;
    platform::Ref<platform::GameObject> mainCamera;
    platform::Ref<platform::GameObject> presentCube;       // template
    platform::Ref<platform::GameObject> presentExplosion;  // template
    int score = 0;                                          // written by the ball
    platform::Ref<platform::Text> numberOfGemsText;
    platform::Ref<platform::GameObject> startMenu;
    platform::Ref<platform::GameObject> gameMenu;
    platform::Ref<platform::GameObject> gameOverMenu;
    platform::Ref<platform::GameObject> prizeMenu;
    std::vector<platform::Ref<platform::Text>> scoreTexts;
    std::vector<platform::Ref<platform::Text>> bestScoreTexts;
    std::vector<platform::Ref<platform::RectTransform>> gameOverPanels;  // at least 5
    platform::Ref<platform::GameObject> noEnoughGems;
    platform::Ref<platform::GameObject> EnoughGems;
    platform::Ref<platform::Text> numberOfRemainingGemsText;
    platform::Ref<platform::Text> newGemsText;
    platform::Ref<platform::Text> remainingTimeForTheNextGift;
    platform::Ref<platform::Button> freeGiftButton;

    void start() override;

    // Called by the ball.
    void onGameStarted();
    void onGameOver();
    void updateScoreUITexts();
    void updateNumberOfGemsUITexts();

    // Bound to buttons in the scene.
    void onSettingsButtonClicked();
    void onModelShopButtonClicked();
    void onLeaderboardButtonClicked();
    void onRestartButtonClicked();
    void onShareButtonClicked();
    void onRateUsButtonClicked();
    void onPromotionButtonClicked();
    void onRewardedVideoButtonClicked();
    void onFreeGiftButtonClicked();
    void onNewModelButtonClicked();
    void onPrizeDoneButtonClicked();

    // Steps (public for tests and the repeating call).
    void checkGameOverPanelsStatus();
    void updateStatusOfFreeGiftButtons();
    void updateTimeRemainingUIText();

private:
    // Timed sequences.
    platform::Sequence prizeSequence(int n);                                   // present, explosion, +n gems
    platform::Sequence wrongClockMessage();                                    // 10 s notice instead of a prize
    platform::Sequence slidePanel(platform::Ref<platform::RectTransform> panel, float width);

    void startCountdown();                   // once a second, the first call at once
    void setPanelActive(size_t index, bool on);
    platform::Vec3 presentPosition() const;  // 15 ahead of the camera, at height 2.5
};

}  // namespace hop
