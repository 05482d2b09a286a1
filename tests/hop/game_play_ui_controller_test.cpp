// The game-play screen: menus, labels, game-over panels, the free-gift claim and prize,
// buying a ball, sharing and the store link.
#include "hop/game_play_ui_controller.hpp"

#include <gtest/gtest.h>

#include "platform/ui/canvas.hpp"

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/build_settings.hpp"
#include "hop/countdown_format.hpp"
#include "platform/services/fakes/recording_notifications.hpp"
#include "platform/services/fakes/recording_share_sheet.hpp"
#include "platform/services/fakes/recording_url_opener.hpp"
#include "platform/core/local_clock.hpp"
#include "platform/core/scenes.hpp"
#include "platform/services/services.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/ui_builder.hpp"
#include "skins/free_gift_controller.hpp"
#include "skins/models_controller.hpp"

using namespace platform;
using hop::GamePlayUIController;
using skins::FreeGiftController;
using skins::ModelsController;

namespace {

constexpr float kFrame = 0.5f;  // exact in binary, so waits end on a known frame
const char* const kWrongClock = "Adjust the date and the time to the actual date and time.";

// Builds a small game-play screen by hand, with a manual clock and recording services in place of
// the real ones. Tests call the controller's handlers directly and then step the engine, so no
// ball, physics or scene file takes part. Game time moves with frames, while the date moves just
// when a test advances the clock.
struct GamePlayScreenTest : ::testing::Test {
    Engine engine;
    ManualLocalClock* clock = nullptr;
    // The engine owns the clock and the notifications; these plain pointers let a test move the
    // one and read the other, and are valid as long as the engine is.
    RecordingNotifications* notifications = nullptr;
    GamePlayUIController* ui = nullptr;
    GameObject *startMenu, *gameMenu, *gameOverMenu, *prizeMenu, *noEnough, *enough, *camera;
    GameObject *present, *explosion;
    std::vector<GameObject*> panels;
    Text *score, *best, *gems, *progress, *newGems, *countdown;
    Button* giftButton = nullptr;

    void SetUp() override {
        // The gift controller and the catalogue keep static state, which would otherwise carry
        // over from the test before.
        FreeGiftController::resetForTests();
        ModelsController::instance.reset();
        auto c = std::make_unique<ManualLocalClock>(civilToTicks(2026, 3, 1, 12, 0, 0), 2 * 3600 * kTicksPerSecond);
        // Taken before the move on the next line, which leaves the unique_ptr empty.
        clock = c.get();
        engine.setClock(std::move(c));
        auto n = std::make_unique<RecordingNotifications>();
        notifications = n.get();
        engine.services().notifications = std::move(n);
        engine.screen().width = 1290;  // not a multiple of the 20-unit slide step

        GameObject& root = createCanvas(engine, "GamePlayCanvas");
        root.getComponent<Canvas>()->referenceResolution = Vec2(0.0f);  // layout units are screen pixels
        ui = &root.addComponent<GamePlayUIController>();
        auto child = [&](const char* name) { return &createUiObject(engine, name, root, {0, 0}, {100, 100}); };
        auto label = [&](const char* name, GameObject& parent) {
            return &addText(createUiObject(engine, name, parent, {0, 0}, {100, 40}), "scene text");
        };
        startMenu = child("StartMenu");
        gameMenu = child("GameMenu");
        gameOverMenu = child("GameOverMenu");
        prizeMenu = child("PrizeMenu");
        for (int i = 0; i < 5; ++i) {
            // The start x of 7 is neither 0 nor a slide position, so a slide that failed to set x
            // would be noticed; the different y values show that each panel keeps its own height.
            panels.push_back(&createUiObject(engine, "Panel" + std::to_string(i), *gameOverMenu,
                                             {7.0f, 100.0f * i}, {300, 90}));
            ui->gameOverPanels.push_back(Ref<RectTransform>(panels.back()->getComponent<RectTransform>()));
        }
        // Opposite states on purpose: a game over that leaves both panels alone can then be told
        // from one that sets them.
        panels[3]->setActive(false);  // the scene's own state of panels 3 and 4
        panels[4]->setActive(true);
        giftButton = &createButton(engine, "FreeGift", *panels[0], {0, 0}, {200, 80}, "FREE GIFT");
        countdown = label("Countdown", *panels[0]);
        noEnough = &createUiObject(engine, "NoEnoughGems", *panels[1], {0, 0}, {10, 10});
        enough = &createUiObject(engine, "EnoughGems", *panels[1], {0, 0}, {10, 10});
        progress = label("Progress", *panels[1]);
        score = label("Score", *gameMenu);
        best = label("Best", *gameOverMenu);
        gems = label("Gems", root);
        newGems = label("NewGems", *prizeMenu);

        camera = &engine.createObject("Main Camera");
        // The height of 7 differs from the 2.5 at which the present must appear, so copying the
        // camera's y would fail the position check.
        camera->transform().setPosition({3, 7, -4});
        present = &engine.createTemplate("Present");
        // A turn other than the identity, so that a clone made without the template's rotation is
        // caught.
        present->transform().setRotation(quatFromEulerDegrees({0, 45, 0}));
        explosion = &engine.createTemplate("Explosion");

        // A gift every 30 seconds. Tests that need another wait change these fields before their
        // first frame, when the total is handed to FreeGiftController.
        ui->hours = 0;
        ui->minutes = 0;
        ui->seconds = 30;
        ui->numberOfGemsToUnlockNewBall = 100;
        ui->mainCamera = camera;
        ui->presentCube = present;
        ui->presentExplosion = explosion;
        ui->startMenu = startMenu;
        ui->gameMenu = gameMenu;
        ui->gameOverMenu = gameOverMenu;
        ui->prizeMenu = prizeMenu;
        ui->scoreTexts = {Ref<Text>(score)};
        ui->bestScoreTexts = {Ref<Text>(best)};
        ui->noEnoughGems = noEnough;
        ui->EnoughGems = enough;
        ui->numberOfGemsText = gems;
        ui->numberOfRemainingGemsText = progress;
        ui->newGemsText = newGems;
        ui->remainingTimeForTheNextGift = countdown;
        ui->freeGiftButton = giftButton;
    }
    // Runs before the fixture's members are destroyed, so the static reference is dropped while
    // the engine that holds the catalogue still exists.
    void TearDown() override { ModelsController::instance.reset(); }

    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) engine.step(dt);
    }
    SettingsStore& prefs() { return engine.prefs(); }

    // A catalogue that never wakes (its object stays inactive), so the test decides the skins
    // and unlocking never touches the save file.
    ModelsController& catalogue(bool withLockedSkin) {
        GameObject& holder = engine.createObject("Models");
        // Must come before the component is added; on an active object the catalogue could wake
        // and replace the list set below.
        holder.setActive(false);
        auto& models = holder.addComponent<ModelsController>();
        models.inDevelopment = true;
        // Ball is unlocked from the start, so the flag decides whether Star is left to buy.
        // Without a locked skin, isThereAModelToUnlock has nothing to offer.
        models.models = {std::make_shared<skins::ModelData>(skins::ModelData{0, "Ball", true}),
                         std::make_shared<skins::ModelData>(skins::ModelData{1, "Star", !withLockedSkin})};
        models.selectedModel = models.models[0];
        // Replaces the catalogue of an earlier call, which lets a test build a new one for each of
        // its cases.
        ModelsController::instance = Ref<ModelsController>(models);
        return models;
    }

    // Finds instances by the "(Clone)" suffix their names get, which keeps the templates
    // themselves out of the result. Empty slots in the object list are skipped.
    std::vector<GameObject*> clonesOf(const std::string& name) {
        std::vector<GameObject*> out;
        for (GameObject* g : engine.objects())
            if (g && g->name() == name + "(Clone)") out.push_back(g);
        return out;
    }
    std::vector<bool> panelStates() {
        std::vector<bool> out;
        // Reads each panel's own flag, so the answer does not depend on whether the game-over menu
        // above it is shown.
        for (GameObject* p : panels) out.push_back(p->activeSelf());
        return out;
    }
    // Plays one game to its end with the given score.
    void playGame(int points) {
        // Starting a game adds one to GamesPlayed, so a test that needs game number n must store n
        // - 1 beforehand. No frame is stepped here: what follows is the state right after the
        // handlers.
        ui->onGameStarted();
        ui->score = points;
        ui->updateScoreUITexts();
        ui->onGameOver();
    }
    // Claims the gift from the game-over screen and runs the whole prize; returns the prize.
    int claimPrize() {
        // Needs a gift that is due; otherwise no prize starts and the label still holds its old
        // text. Afterwards the prize menu is still open, and onPrizeDoneButtonClicked leads back
        // to the game-over screen.
        ui->onFreeGiftButtonClicked();
        frames(4);  // 2 s of game time: the present makes way for the explosion
        frames(2);  // 1 s of real time: the explosion goes
        // The label reads like "+60"; dropping the sign leaves 60 for the conversion.
        return std::stoi(newGems->text.substr(1));
    }
};

}  // namespace

TEST(GamePlayCountdownFormat, HoursWithoutLeadingZeroWhenNoDays) {
    struct Case {
        int d, h, m, s;
        const char* text;
    };
    const Case cases[] = {
        {0, 9, 5, 3, "9:05:03"},    {1, 0, 0, 0, "1.00:00:00"},  {0, 10, 0, 0, "10:00:00"},
        {0, 0, 0, 30, "0:00:30"},   {0, 23, 59, 59, "23:59:59"}, {1, 0, 59, 59, "1.00:59:59"},
        {2, 3, 4, 5, "2.03:04:05"}, {0, 12, 30, 0, "12:30:00"},  {12, 23, 9, 0, "12.23:09:00"},
    };
    for (const Case& c : cases) {
        // Folds days, hours, minutes and seconds into one count: {1, 0, 59, 59} gives 24 hours,
        // then 1499 minutes, then 89999 seconds. The 24LL makes the sum 64-bit.
        const TimeSpan span = TimeSpan::fromSeconds(((c.d * 24LL + c.h) * 60 + c.m) * 60 + c.s);
        EXPECT_EQ(hop::countdownWithPlainHours(span), c.text);
    }
    // Part of a second left still reads as the whole seconds.
    EXPECT_EQ(hop::countdownWithPlainHours(TimeSpan{TimeSpan::kTicksPerSecond * 5 + 9'999'999}), "0:00:05");
}

TEST_F(GamePlayScreenTest, FirstFrameShowsStartMenuBestAndGems) {
    // Stored before the first frame, because that frame fills the labels from the saved values.
    prefs().setInt("Best Score", 17);
    prefs().setInt("NumberOfPickUps", 37);
    frames(1);
    EXPECT_TRUE(startMenu->activeSelf());
    EXPECT_FALSE(gameMenu->activeSelf());
    EXPECT_FALSE(gameOverMenu->activeSelf());
    EXPECT_FALSE(prizeMenu->activeSelf());
    EXPECT_EQ(best->text, "BEST: 17");
    EXPECT_EQ(gems->text, "37");
    EXPECT_EQ(progress->text, "37/100");
    // The 0 hours, 0 minutes and 30 seconds of the fixture have reached the shared gift timer as
    // one total.
    EXPECT_EQ(FreeGiftController::totalTimeInSeconds, 30);
}

TEST_F(GamePlayScreenTest, GameStartCountsGamesAndScoreLabelsFollow) {
    frames(1);
    // Changed after the first frame, so the 7 below shows that the count is read from the store at
    // the moment the game starts.
    prefs().setInt("GamesPlayed", 6);
    ui->onGameStarted();
    EXPECT_EQ(prefs().getInt("GamesPlayed"), 7);
    EXPECT_FALSE(startMenu->activeSelf());
    EXPECT_TRUE(gameMenu->activeSelf());
    ui->score = 12;
    ui->updateScoreUITexts();
    EXPECT_EQ(score->text, "12");
}

TEST_F(GamePlayScreenTest, BestScoreOnlyForAStrictlyHigherScore) {
    struct Case {
        int stored, scored, bestAfter;
    };
    // The tie is the case that matters: 10 against 10 must keep the record. A first game of 0
    // points must also show "BEST: 0".
    for (const Case c : {Case{10, 10, 10}, Case{10, 11, 11}, Case{10, 3, 10}, Case{0, 0, 0}}) {
        prefs().setInt("Best Score", c.stored);
        playGame(c.scored);
        EXPECT_EQ(prefs().getInt("Best Score"), c.bestAfter) << c.stored << " vs " << c.scored;
        EXPECT_EQ(best->text, "BEST: " + std::to_string(c.bestAfter));
        EXPECT_TRUE(gameOverMenu->activeSelf());
        EXPECT_FALSE(gameMenu->activeSelf());
    }
}

// One game number with the panel states expected after it; it also says whether a skin is still
// locked, since that decides panel 2.
struct PanelCase {
    int game;
    bool lockedSkin;
    std::vector<bool> panels;  // panels 0..4 after the game
};

// GoogleTest finds this by argument type and uses it to describe a case in its output, instead of
// dumping the bytes of the struct.
void PrintTo(const PanelCase& c, std::ostream* os) {
    *os << "game " << c.game << (c.lockedSkin ? ", a skin locked" : ", all unlocked");
}

// Joins the screen fixture with GoogleTest's parameter interface, so every case gets a new engine
// and new panels.
struct GameOverPanelsTest : GamePlayScreenTest, ::testing::WithParamInterface<PanelCase> {};

// Games 5, 10 and 15 hide the first three panels and leave 3 and 4 as they were. Games 14, 28 and
// 70 show panel 3 and hide panel 4; 70 is also a multiple of 5, so the 14 rule must win. Game 7
// shows the usual panels, with panel 2 depending on a locked skin.
TEST_P(GameOverPanelsTest, PanelsFollowGamesPlayed) {
    const PanelCase& c = GetParam();
    catalogue(c.lockedSkin);
    frames(1);
    // One less than the wanted number, as playGame counts the new game before it ends.
    prefs().setInt("GamesPlayed", c.game - 1);
    playGame(1);
    EXPECT_EQ(panelStates(), c.panels);
}

// Panels 3 and 4 start as the scene made them: 3 hidden, 4 shown.
INSTANTIATE_TEST_SUITE_P(
    GamesPlayed, GameOverPanelsTest,
    ::testing::Values(PanelCase{5, true, {false, false, false, false, true}},
                      PanelCase{10, true, {false, false, false, false, true}},
                      PanelCase{15, true, {false, false, false, false, true}},
                      PanelCase{14, true, {false, false, false, true, false}},
                      PanelCase{28, true, {false, false, false, true, false}},
                      PanelCase{70, true, {false, false, false, true, false}},
                      PanelCase{7, true, {true, true, true, false, true}},
                      PanelCase{7, false, {true, true, false, false, true}}),
    [](const auto& info) {
        // GoogleTest wants unique names made of letters, digits and underscores. Game 7 occurs
        // twice, hence the suffix for the case with all skins unlocked.
        return "Game" + std::to_string(info.param.game) + (info.param.lockedSkin ? "" : "AllUnlocked");
    });

TEST_F(GamePlayScreenTest, PanelsSlideInTwentyUnitsPerFrameAndStopAtZero) {
    frames(1);
    // Makes this game 2, which shows the usual panels. Panels 2 and 3 are hidden here, as there is
    // no catalogue, yet the checks below expect them to slide like the others.
    prefs().setInt("GamesPlayed", 1);
    playGame(3);
    // Width 1290: the first step (-1290 + 20) happens at once.
    for (size_t i = 0; i < panels.size(); ++i) {
        const auto* rt = panels[i]->getComponent<RectTransform>();
        EXPECT_FLOAT_EQ(rt->anchoredPosition.x, -1270.0f);
        EXPECT_FLOAT_EQ(rt->anchoredPosition.y, 100.0f * i);
    }
    auto* rt = panels[2]->getComponent<RectTransform>();
    // After the first step to -1270, 63 frames of 20 units reach -10. The next step would give
    // +10, so the slide has to stop at 0 instead.
    frames(63, 1.0f / 60);
    EXPECT_FLOAT_EQ(rt->anchoredPosition.x, -10.0f);
    frames(1, 1.0f / 60);
    EXPECT_EQ(rt->anchoredPosition.x, 0.0f);  // exactly 0, not +10
    EXPECT_FLOAT_EQ(rt->anchoredPosition.y, 200.0f);
    frames(3, 1.0f / 60);
    // Every panel slides on its own: starting one slide must not stop the others.
    for (size_t i = 0; i < panels.size(); ++i) {
        EXPECT_EQ(panels[i]->getComponent<RectTransform>()->anchoredPosition.x, 0.0f) << "panel " << i;
        EXPECT_FLOAT_EQ(panels[i]->getComponent<RectTransform>()->anchoredPosition.y, 100.0f * i);
    }
}

TEST_F(GamePlayScreenTest, BuyingABall) {
    struct Case {
        int gems;
        bool lockedSkin;
        int gemsAfter;
        bool unlocked;
    };
    // The last two: too few gems, and nothing left to unlock (no price taken).
    const Case cases[] = {{150, true, 50, true}, {100, true, 0, true}, {99, true, 99, false}, {150, false, 150, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gems);
        ModelsController& models = catalogue(c.lockedSkin);
        frames(1);
        // Set again in each round, so every case is game 2 and the panels do not depend on the
        // position in the list.
        prefs().setInt("GamesPlayed", 1);
        prefs().setInt("NumberOfPickUps", c.gems);
        playGame(1);
        ui->onNewModelButtonClicked();
        EXPECT_EQ(prefs().getInt("NumberOfPickUps"), c.gemsAfter);
        EXPECT_EQ(gems->text, std::to_string(c.gemsAfter));
        EXPECT_EQ(progress->text, std::to_string(c.gemsAfter) + "/100");
        // Judged on what is left after the purchase: 150 gems become 50, so the screen says there
        // are not enough for another. When nothing could be bought, 150 stays and the other label
        // shows.
        EXPECT_EQ(noEnough->activeSelf(), c.gemsAfter < 100);
        EXPECT_EQ(enough->activeSelf(), c.gemsAfter >= 100);
        EXPECT_EQ(models.isThereAModelToUnlock(), c.lockedSkin && !c.unlocked);
        // Buying the last locked skin hides the offer at once, without another game over.
        EXPECT_EQ(panels[2]->activeSelf(), models.isThereAModelToUnlock());
        if (c.unlocked) {
            EXPECT_EQ(models.selectedModel, models.models[1]);
        }
    }
}

// Covers a screen without a ModelsController: the offer is hidden, and calling the handler anyway
// must neither crash nor take the price.
TEST_F(GamePlayScreenTest, NoCatalogueBuysNothing) {
    frames(1);
    prefs().setInt("GamesPlayed", 1);
    prefs().setInt("NumberOfPickUps", 150);
    playGame(1);
    EXPECT_FALSE(panels[2]->activeSelf());
    ui->onNewModelButtonClicked();
    EXPECT_EQ(prefs().getInt("NumberOfPickUps"), 150);
}

TEST_F(GamePlayScreenTest, FreeGiftClaimRunsThePrizeSequence) {
    frames(1);
    prefs().setInt("GamesPlayed", 1);
    prefs().setInt("NumberOfPickUps", 5);
    playGame(2);
    frames(1);
    // The button shows one frame after the game over, while the countdown's object is hidden: the
    // two take turns in the same panel.
    EXPECT_TRUE(giftButton->gameObject().activeSelf());  // never claimed: available
    EXPECT_FALSE(countdown->gameObject().activeSelf());

    // All that is checked up to the next frame call happens inside this handler: the menu closes,
    // the claim is counted, a notification is sent and the present appears.
    ui->onFreeGiftButtonClicked();
    EXPECT_FALSE(gameOverMenu->activeSelf());
    EXPECT_FALSE(giftButton->gameObject().activeSelf());
    EXPECT_FALSE(countdown->gameObject().activeSelf());
    EXPECT_EQ(countdown->text, "");
    EXPECT_EQ(prefs().getInt("FreeGiftsPicked"), 1);
    ASSERT_EQ(notifications->sent.size(), 1u);
    ASSERT_EQ(clonesOf("Present").size(), 1u);
    const Vec3 expected{3.0f, 2.5f, 11.0f};  // camera x, 2.5, camera z + 15
    EXPECT_EQ(clonesOf("Present")[0]->transform().position(), expected);
    // The template's own rotation (a unit quaternion dot of 1 means the same rotation).
    EXPECT_NEAR(std::abs(glm::dot(clonesOf("Present")[0]->transform().rotation(), present->transform().rotation())),
                1.0f, 1e-5f);

    camera->transform().setPosition({-1, 7, 20});  // the explosion reads the camera again
    // Three of the four half-second frames that the present lasts. The gems are still 5 here,
    // because the prize is paid when the explosion replaces the present.
    frames(3);                                     // 1.5 s: still the present
    EXPECT_EQ(clonesOf("Present").size(), 1u);
    EXPECT_FALSE(prizeMenu->activeSelf());
    EXPECT_EQ(prefs().getInt("NumberOfPickUps"), 5);

    frames(1);  // 2 s
    EXPECT_TRUE(clonesOf("Present").empty());
    ASSERT_EQ(clonesOf("Explosion").size(), 1u);
    EXPECT_EQ(clonesOf("Explosion")[0]->transform().position(), (Vec3{-1.0f, 2.5f, 35.0f}));
    EXPECT_TRUE(prizeMenu->activeSelf());
    // The prize is drawn at random, so its size is read from the label and the stored total and
    // gem label are checked against it.
    const int n = std::stoi(newGems->text.substr(1));
    EXPECT_EQ(newGems->text, "+" + std::to_string(n));
    EXPECT_EQ(prefs().getInt("NumberOfPickUps"), 5 + n);
    EXPECT_EQ(gems->text, std::to_string(5 + n));

    engine.setTimeScale(0);  // the explosion waits real time, so it still goes
    // At time scale 0 game time stands still, but each frame still adds half a second of real
    // time; the second one completes the explosion's full second.
    frames(1);
    EXPECT_EQ(clonesOf("Explosion").size(), 1u);
    frames(1);
    EXPECT_TRUE(clonesOf("Explosion").empty());
    engine.setTimeScale(1);

    // Closes the prize and brings the game-over screen back with the countdown in place of the
    // button, since the gift was just claimed.
    ui->onPrizeDoneButtonClicked();
    EXPECT_TRUE(gameOverMenu->activeSelf());
    EXPECT_FALSE(prizeMenu->activeSelf());
    EXPECT_FALSE(giftButton->gameObject().activeSelf());
    EXPECT_TRUE(countdown->gameObject().activeSelf());
    frames(1);
    // Still the full 30 seconds although several frames have passed: the manual clock has not
    // moved since the claim.
    EXPECT_EQ(countdown->text, "0:00:30");
}

TEST_F(GamePlayScreenTest, PrizeIsTenTimesThreeToTen) {
    frames(1);
    prefs().setInt("GamesPlayed", 1);
    playGame(1);
    std::set<int> seen;
    int total = 0;
    // Enough rounds to see all eight prizes: were they equally likely, the chance of missing a
    // given one would be (7/8) to the power 200, far below one in a billion.
    for (int round = 0; round < 200; ++round) {
        prefs().setInt("FreeGiftsPicked", 0);  // make the gift due again
        const int n = claimPrize();
        ASSERT_EQ(n % 10, 0) << n;
        ASSERT_GE(n, 30);
        ASSERT_LE(n, 100);
        seen.insert(n);
        total += n;
        // Checked every round, so a prize paid twice or not at all fails at once and not just in
        // the final sum.
        ASSERT_EQ(prefs().getInt("NumberOfPickUps"), total);
    }
    EXPECT_EQ(seen, (std::set<int>{30, 40, 50, 60, 70, 80, 90, 100}));
}

TEST_F(GamePlayScreenTest, CountdownTicksOnceASecondUntilTheGiftIsDue) {
    // Has to be set before the first frame. 9:05:03 then crosses a minute within four ticks and
    // keeps its hour without a leading zero.
    ui->hours = 9;
    ui->minutes = 5;
    ui->seconds = 3;
    frames(1);
    prefs().setInt("GamesPlayed", 1);
    playGame(1);
    claimPrize();
    ui->onPrizeDoneButtonClicked();
    EXPECT_TRUE(ui->isInvoking("updateTimeRemainingUIText"));
    frames(1);
    EXPECT_EQ(countdown->text, "9:05:03");
    for (const char* text : {"9:05:02", "9:05:01", "9:05:00", "9:04:59"}) {
        // The clock moves first, so that the repeating call made during the next two frames
        // already sees the new time.
        clock->advanceSeconds(1);
        frames(2);  // one more second of game time: one more call
        EXPECT_EQ(countdown->text, text);
    }

    // Four seconds have gone, which leaves 9:04:59, or 32699 seconds. With nothing left the button
    // must return, without waiting for one more second.
    clock->advanceSeconds(9 * 3600 + 4 * 60 + 59);  // exactly due
    frames(2);
    EXPECT_TRUE(giftButton->gameObject().activeSelf());
    EXPECT_FALSE(countdown->gameObject().activeSelf());
}

TEST_F(GamePlayScreenTest, ClockSetBackRefusesTheClaimWithAMessage) {
    frames(1);
    prefs().setInt("GamesPlayed", 1);
    prefs().setInt("NumberOfPickUps", 0);
    playGame(1);
    const int prize = claimPrize();
    // One second past the 30-second wait, so the gift is due and the refusal below can come from
    // nothing but the clock.
    clock->advanceSeconds(31);
    ui->onPrizeDoneButtonClicked();  // due again: the button is offered
    frames(1);
    ASSERT_TRUE(giftButton->gameObject().activeSelf());

    // 31 seconds forward and 41 back put the clock 10 seconds before the stored claim.
    clock->advanceSeconds(-41);  // 10 s before the last claim
    // Kept for comparison at the end: a refused claim must not write a new stamp, which would
    // restart the wait from the wrong time.
    const std::string stamp = prefs().getString("FreeGiftTimeStamp");
    ui->onFreeGiftButtonClicked();
    // The repeating countdown must have stopped, or its next call would write over the message.
    EXPECT_FALSE(ui->isInvoking("updateTimeRemainingUIText"));
    EXPECT_FALSE(giftButton->gameObject().activeSelf());
    EXPECT_TRUE(countdown->gameObject().activeSelf());
    EXPECT_EQ(countdown->text, kWrongClock);
    EXPECT_TRUE(gameOverMenu->activeSelf());
    EXPECT_TRUE(clonesOf("Present").empty());

    // Nineteen half-second frames stay just below the 10 seconds the message lasts; the twentieth
    // ends it and brings the button back.
    frames(19);  // 9.5 s
    EXPECT_EQ(countdown->text, kWrongClock);
    EXPECT_FALSE(giftButton->gameObject().activeSelf());
    frames(1);  // 10 s
    EXPECT_TRUE(giftButton->gameObject().activeSelf());
    EXPECT_FALSE(countdown->gameObject().activeSelf());
    EXPECT_EQ(countdown->text, "");
    // Two seconds are long enough for a one-second repeating call to show itself, had the
    // countdown been started again.
    frames(4);
    EXPECT_EQ(countdown->text, "");  // no countdown until the panels refresh

    // The refusal leaves everything as the first claim made it: gems, claim count, time stamp and
    // the one notification.
    EXPECT_EQ(prefs().getInt("NumberOfPickUps"), prize);
    EXPECT_EQ(prefs().getInt("FreeGiftsPicked"), 1);
    EXPECT_EQ(prefs().getString("FreeGiftTimeStamp"), stamp);
    EXPECT_EQ(notifications->sent.size(), 1u);
}

TEST_F(GamePlayScreenTest, ShareTextJoinsTheTextsAndTheScoreWithSpaces) {
    auto sheet = std::make_unique<RecordingShareSheet>();
    // Taken before the sheet moves into the engine, so the shares it records can still be read.
    RecordingShareSheet* shares = sheet.get();
    engine.services().shareSheet = std::move(sheet);
    frames(1);
    ui->score = 42;
    ui->beforeScoreText = "I hopped";
    ui->afterScoreText = "cubes!";
    ui->onShareButtonClicked();
    // Second share with both texts empty: the score keeps the space on each side, giving " 42 "
    // and not a trimmed number.
    ui->beforeScoreText.clear();
    ui->afterScoreText.clear();
    ui->onShareButtonClicked();
    ASSERT_EQ(shares->shares.size(), 2u);
    EXPECT_EQ(shares->shares[0].text, "I hopped 42 cubes!");
    EXPECT_EQ(shares->shares[1].text, " 42 ");
}

TEST(GamePlayShare, ImageIsTheScreenshotInTheDataFolder) {
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("gameplay-share-" + std::to_string(::getpid()));
    {
        // Lives in an inner block, so the engine is gone before its data folder is deleted below.
        Engine engine(EngineConfig{folder});
        auto sheet = std::make_unique<RecordingShareSheet>();
        RecordingShareSheet* shares = sheet.get();
        engine.services().shareSheet = std::move(sheet);
        auto& ui = engine.createObject("UI").addComponent<GamePlayUIController>();
        ui.onShareButtonClicked();
        ASSERT_EQ(shares->shares.size(), 1u);
        EXPECT_EQ(shares->shares[0].image, std::filesystem::path(folder.string() + "/screenshot.png"));
    }
    std::filesystem::remove_all(folder);
}

TEST_F(GamePlayScreenTest, RateAndPromotionOpenTheStoreLink) {
    auto opener = std::make_unique<RecordingUrlOpener>();
    RecordingUrlOpener* urls = opener.get();
    engine.services().urlOpener = std::move(opener);
    ui->onRateUsButtonClicked();
    ui->onPromotionButtonClicked();
    // Built from the same package id as the app, so the check holds for any id. Both buttons must
    // open this one link.
    const std::string link = "market://details?id=" + std::string(build::packageId());
    EXPECT_EQ(urls->urls, (std::vector<std::string>{link, link}));
}

TEST(GamePlayScenes, ButtonsLoadTheirScenes) {
    struct Case {
        // A pointer to a member function lets one loop press three different buttons.
        void (GamePlayUIController::*handler)();
        const char* scene;
    };
    const Case cases[] = {{&GamePlayUIController::onSettingsButtonClicked, "Settings"},
                          {&GamePlayUIController::onModelShopButtonClicked, "Shop"},
                          {&GamePlayUIController::onRestartButtonClicked, "GamePlay"}};
    Engine engine;
    // The scenes get empty builders, because just the name and the number of loads matter here.
    for (const char* name : {"Settings", "Shop", "GamePlay"}) engine.scenes().add(name, [](Engine&) {});
    engine.scenes().loadNow("Shop");
    for (const Case& c : cases) {
        auto& ui = engine.createObject("UI").addComponent<GamePlayUIController>();
        // Counted before the press: the step must add exactly one load, which the active name
        // alone would not show if a scene were loaded twice.
        const int loads = engine.scenes().loadCount();
        (ui.*c.handler)();
        engine.step(kFrame);
        EXPECT_EQ(engine.scenes().activeName(), c.scene);
        EXPECT_EQ(engine.scenes().loadCount(), loads + 1);
    }
}
