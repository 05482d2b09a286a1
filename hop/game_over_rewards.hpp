#pragma once
// GameOverRewards: the game-play screen's feedback around a game over, beside what the
// screen itself computes: "NEW BEST!" (with its sound) when the game's score beat the best
// score the scene started with, a short reveal of the ball skin that a purchase unlocked,
// the countdown's caption, shown only while the countdown label shows a time, and, when the
// new-ball button is pressed with too few gems, how many gems are missing (on the button).
#include <string>

#include "hop/game_play_ui_controller.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/sequence.hpp"
#include "platform/rendering/mesh_renderer.hpp"

namespace hop {

class GameOverRewards : public platform::Behaviour<GameOverRewards> {
public:
    // Scene values.
    platform::Ref<GamePlayUIController> ui;
    platform::Ref<platform::GameObject> newBestLabel;       // shown with the game-over menu
    platform::Ref<platform::GameObject> reveal;             // the reveal overlay
    platform::Ref<platform::MeshRenderer> revealBall;       // wears the new skin in the reveal
    platform::Ref<platform::GameObject> nextGiftCaption;    // shown while the countdown counts
    platform::Ref<platform::Text> newBallText;              // the new-ball button's label
    float revealSeconds = 2.5f;                             // real time
    float missingGemsSeconds = 2.5f;                        // real time the missing gems are shown

    void start() override;
    void update() override;

    // The new-ball button: buys through the screen, then reveals the skin if one was unlocked,
    // or says on the button how many gems are missing ("NEED 37 MORE GEMS").
    void onNewBallButtonClicked();

    bool newBestShown() const { return newBestShown_; }

private:
    platform::Sequence hideRevealLater();
    platform::Sequence restoreNewBallTextLater();
    std::string newBallCaption_;
    int bestBefore_ = 0;
    bool newBestShown_ = false;
};

}  // namespace hop
