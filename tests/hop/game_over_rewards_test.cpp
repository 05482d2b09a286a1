// Feedback around a game over on the real game-play scene: "NEW BEST!" only when the best
// score the scene began with is beaten, and a short reveal only when a purchase unlocked a skin.
#include "hop/game_over_rewards.hpp"

#include <gtest/gtest.h>

#include <utility>

#include "hop/player_controller_hoppy.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "tests/hop/hop_scene_fixture.hpp"
#include "skins/free_gift_controller.hpp"
#include "skins/models_controller.hpp"

using namespace platform;

namespace {

// Drives the real GamePlay scene rather than a hand-built one. Each test first stores the saved
// values it needs, then calls playTo, which ends a game with a chosen score and leaves the
// game-over menu open.
struct GameOverRewardsTest : hop::testing_scenes::HopSceneTest {
    // Null until playTo has run, and looked up again there after every load, since a new scene
    // brings a new component.
    hop::GameOverRewards* rewards = nullptr;

    // A game that ends at once with this score.
    void playTo(int score) {
        engine.scenes().loadNow("GamePlay");
        run(2);
        rewards = engine.findObjectOfType<hop::GameOverRewards>();
        auto* ball = engine.findObjectOfType<hop::PlayerControllerHoppy>();
        ASSERT_TRUE(rewards && ball);
        ball->startGame();
        // Placed below the lane: the game ends on the next frame, with this score.
        ball->gameObject().getComponent<Rigidbody>()->movePosition({0, -5, 0});
        // Written after startGame and before the next frames, so the game over that the fallen
        // ball causes is judged with this score.
        rewards->ui->score = score;
        run(2);
        ASSERT_TRUE(rewards->ui->gameOverMenu->activeInHierarchy());
    }
};

}  // namespace

TEST_F(GameOverRewardsTest, NewBestOnlyWhenTheBestIsBeaten) {
    struct Case {
        int best, score;
        bool shown;
    } cases[] = {{10, 10, false}, {10, 11, true}, {0, 0, false}, {0, 1, true}, {30, 7, false}};
    // A tie such as 10 against 10 must not show the label, and neither does 0 against 0 on a fresh
    // save; one point more is enough in both.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.best) + " vs " + std::to_string(c.score));
        // Has to precede playTo, which loads the scene: the comparison uses the best score known
        // when the scene began.
        engine.prefs().setInt("Best Score", c.best);
        playTo(c.score);
        EXPECT_EQ(rewards->newBestShown(), c.shown);
        EXPECT_EQ(rewards->newBestLabel->activeInHierarchy(), c.shown);
    }
}

TEST_F(GameOverRewardsTest, APurchaseRevealsTheNewSkinForAWhile) {
    // One balance on each side of the price of 100: with 50 the press buys nothing, with 150 it
    // unlocks a skin.
    for (int gems : {50, 150}) {
        SCOPED_TRACE(gems);
        engine.prefs().setInt("NumberOfPickUps", gems);
        playTo(0);
        const int before = skins::ModelsController::instance->selectedModel->modelNumber;
        engine.find("NewBallButton")->getComponent<Button>()->press();
        run(1);
        GameObject* reveal = rewards->reveal.get();
        const auto* models = skins::ModelsController::instance.get();
        if (gems < 100) {
            EXPECT_FALSE(reveal->activeInHierarchy()) << "nothing was bought";
            EXPECT_EQ(models->selectedModel->modelNumber, before);
        } else {
            ASSERT_TRUE(reveal->activeInHierarchy());
            EXPECT_NE(models->selectedModel->modelNumber, before);
            EXPECT_EQ(rewards->revealBall->material.mainTexture(),
                      models->selectedModelTexture());
            // The reveal time in seconds becomes frames at 60 a second; the cast drops any
            // fraction, and two spare frames take the run past the end.
            run(int(rewards->revealSeconds * 60) + 2);
            EXPECT_FALSE(reveal->activeInHierarchy());
        }
    }
}

TEST_F(GameOverRewardsTest, TheRevealLeavesWithTheGameOverMenu) {
    engine.prefs().setInt("NumberOfPickUps", 150);
    playTo(0);
    engine.find("NewBallButton")->getComponent<Button>()->press();
    run(1);
    ASSERT_TRUE(rewards->reveal->activeInHierarchy());
    // Pressed one frame after the reveal appeared, so it is the closing menu that hides it and not
    // its own timer.
    engine.find("FreeGiftButton")->getComponent<Button>()->press();  // the gift's screen takes over
    run(1);
    EXPECT_FALSE(rewards->reveal->activeInHierarchy());
}

TEST_F(GameOverRewardsTest, TheGiftCaptionShowsOnlyWithACountdown) {
    playTo(0);
    Text* countdown = rewards->ui->remainingTimeForTheNextGift.get();
    ASSERT_NE(countdown, nullptr);
    // A countdown may carry a day part, as in 1.00:00:00, while the clock message and an empty
    // text must leave the caption hidden.
    for (const auto& [text, shown] : {std::pair{"1:59:58", true}, std::pair{"1.00:00:00", true},
                                      std::pair{"Adjust the date and the time to the actual date and time.", false},
                                      std::pair{"", false}}) {
        countdown->text = text;
        run(1);
        EXPECT_EQ(rewards->nextGiftCaption->activeSelf(), shown) << '"' << text << '"';
    }
}

TEST_F(GameOverRewardsTest, TooFewGemsSayHowManyAreMissingForAWhile) {
    struct Case {
        int gems;
        const char* shown;
    } cases[] = {{63, "NEED 37 MORE GEMS"}, {99, "NEED 1 MORE GEM"}, {0, "NEED 100 MORE GEMS"}};
    // The shown number is 100 minus the gems held: 63 gives 37, and 99 gives 1, which also needs
    // the singular GEM.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gems);
        engine.prefs().setInt("NumberOfPickUps", c.gems);
        playTo(0);
        Text* label = rewards->newBallText.get();
        ASSERT_NE(label, nullptr);
        // Kept before the press replaces it, to prove later that the label gets its own caption
        // back.
        const std::string caption = label->text;
        engine.find("NewBallButton")->getComponent<Button>()->press();
        run(1);
        EXPECT_EQ(label->text, c.shown);
        EXPECT_EQ(engine.prefs().getInt("NumberOfPickUps", -1), c.gems) << "nothing is taken";
        run(int(rewards->missingGemsSeconds * 60) + 2);
        EXPECT_EQ(label->text, caption);
    }
}
