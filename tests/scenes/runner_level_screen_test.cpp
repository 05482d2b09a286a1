// The level screen in each state of a run and on either colour theme: what shows, and that
// every text shown can be read against what lies under it.
#include "scenes/runner_level_screen.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/rendering/camera.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "runner/game_manager.hpp"
#include "tests/runner/level_fixture.hpp"

using namespace platform;
using runner::testing::LevelWorld;
using State = scenes::RunnerLevelScreen::State;

namespace {

// Judges legibility by the WCAG contrast ratio: channel makes a colour component linear, luminance
// weighs the three, and contrast compares two colours. expectReadable applies this to the texts
// shown, taking from background the colour behind each. The tests drive a level through the game's
// menu and scene manager, and run a step after each change so that the screen can follow before
// its state, texts and colours are read.
float channel(float c) { return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
// The weights add up to 1, so black gives 0 and white 1.
float luminance(Color c) { return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b); }
// The order of the arguments does not matter. White on black gives 1.05 / 0.05 = 21, equal colours
// give 1, and the 0.05 keeps black from dividing by zero.
float contrast(Color a, Color b) {
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// What a text is drawn on: the nearest picture above it that covers it (a see-through one
// shows the sky behind).
Color background(const Text& t, Color sky) {
    // Only ancestors are considered, and the first enabled picture ends the walk: with alpha 0.5
    // its own colour counts, with 0.4 the sky does.
    for (const GameObject* g = t.gameObject().transform().parent(); g; g = g->transform().parent())
        if (const Image* img = g->getComponent<Image>(); img && img->isActiveAndEnabled())
            return img->color.a >= 0.5f ? img->color : sky;
    return sky;
}

// Large text on a phone: a contrast of 3 or more reads at a glance.
void expectReadable(LevelWorld& w, const char* when) {
    // Read afresh on each call, so a sky recoloured by a theme switch is the one compared.
    const Color sky = w.gsm().mainCamera->backgroundColor;
    for (Text* t : w.engine.findObjectsOfType<Text>()) {
        if (!t->isActiveAndEnabled() || t->text.empty()) continue;
        EXPECT_GE(contrast(t->color, background(*t, sky)), 3.0f)
            << when << ": \"" << t->text << "\" (" << t->gameObject().name() << ")";
    }
}

}  // namespace

TEST(RunnerLevelScreenTest, EveryStateShowsItsOwnPartsReadablyOnBothThemes) {
    LevelWorld w;
    w.load(60);
    w.steps(1);
    auto* screen = w.engine.findObjectOfType<scenes::RunnerLevelScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->state(), State::Waiting);
    EXPECT_FALSE(screen->controls->activeSelf()) << "no controls under the start screen's tap";
    expectReadable(w, "start");

    w.gsm().StartGame();
    w.steps(30);
    EXPECT_EQ(screen->state(), State::Playing);
    EXPECT_TRUE(screen->controls->activeSelf());
    // The return to light at the end would reveal a colour that the dark theme left behind.
    for (bool dark : {false, true, false}) {
        const char* theme = dark ? "dark" : "light";
        // Toggles only when the wanted theme is not the current one: dark wanted while lightTheme
        // is true gives true != false, so it switches.
        if (dark != !screen->lightTheme) screen->toggleTheme();
        w.steps(1);
        expectReadable(w, (std::string("play, ") + theme).c_str());
        w.menu().Pause();
        w.steps(1);
        EXPECT_EQ(screen->state(), State::Paused);
        EXPECT_EQ(screen->menuTitle->text, "PAUSED");
        EXPECT_TRUE(screen->themeButton->gameObject().activeSelf());
        expectReadable(w, (std::string("pause, ") + theme).c_str());
        // The next pass begins with checks in play, so the pause has to be undone.
        w.menu().UnPause();
        w.steps(1);
    }

    runner::GameManager::CoinCount.add(7);  // coins banked during the run
    w.steps(1);
    // The state read below follows from this call, while the 7 coins were added a step earlier, so
    // the panel has the run's count to show.
    w.gsm().OnGameOver();
    w.steps(1);
    EXPECT_EQ(screen->state(), State::Over);
    EXPECT_EQ(screen->menuTitle->text, "GAME OVER");
    EXPECT_FALSE(screen->themeButton->gameObject().activeSelf()) << "no theme switch on a death screen";
    EXPECT_FALSE(screen->controls->activeSelf());
    EXPECT_EQ(w.gsm().gameOverText->gameObject().transform().parent(), screen->overSlot.get())
        << "the final score stands on the panel";
    for (const Ref<Text>& t : screen->runCoinTexts) EXPECT_EQ(t->text, "7");
    expectReadable(w, "game over");
}

TEST(RunnerLevelScreenTest, TheWinPanelCountsDownAndShowsTheBonusOnceItIsPaid) {
    LevelWorld w;
    w.load(12);
    w.gsm().StartGame();
    w.steps(10);
    auto* screen = w.engine.findObjectOfType<scenes::RunnerLevelScreen>();
    runner::GameManager::CoinCount.add(3);
    w.steps(1);
    w.gsm().startSequence(w.gsm().GameWin(), "GameWin");
    w.steps(1);
    EXPECT_EQ(screen->state(), State::Won);
    EXPECT_TRUE(screen->winPanel->activeSelf());
    EXPECT_FALSE(screen->controls->activeSelf());
    // The next level is 12 + 1, and one step into the win the countdown still stands at its first
    // number.
    EXPECT_EQ(screen->winNext->text, "LEVEL 13 IN 5");
    // The win pays level 12's bonus at once and the panel says so; a later coin is not a bonus.
    EXPECT_TRUE(screen->bonusRow->activeSelf());
    EXPECT_EQ(screen->winBonus->text, "+5");
    // The bonus of 5 and these 10 both raise the coin total, yet the panel must keep "+5" for the
    // bonus and 3 for the run.
    runner::GameManager::CoinCount.add(10);
    // Enough steps to take the countdown from 5 to 4 and no further.
    w.steps(65);
    EXPECT_EQ(screen->winBonus->text, "+5");
    for (const Ref<Text>& t : screen->runCoinTexts) EXPECT_EQ(t->text, "3") << "the bonus is not the run's";
    EXPECT_EQ(screen->winNext->text, "LEVEL 13 IN 4");
    expectReadable(w, "win");
}

TEST(RunnerLevelScreenTest, TheEndlessCourseShowsNoLevelNumbers) {
    LevelWorld w;
    w.load(0, "Endless");
    w.gsm().StartGame();
    w.steps(30);
    for (const char* name : {"CurrentLevelText", "NextLevelText", "ProgressSlider"}) {
        // Goes through all objects because Engine::find passes over inactive ones, and being
        // inactive is one of the accepted ways to be hidden.
        const GameObject* g = nullptr;
        for (GameObject* o : w.engine.objects())
            if (o->name() == name) g = o;
        ASSERT_NE(g, nullptr) << name;
        const Text* t = g->getComponent<Text>();
        // A label may be hidden by switching off its Text while its object stays active. An object
        // without a Text, such as a slider, has to be inactive.
        EXPECT_FALSE(g->activeInHierarchy() && (!t || t->enabled())) << name << " shows on the endless course";
    }
}
