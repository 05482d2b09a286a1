/*
 * Derives one state per frame from the level manager and the in-level menu, and lets the rest of
 * the screen follow it. lateUpdate() runs enter() only when the state changes, then refreshes the
 * numbers and the text inks. start() has to come first, since it records the coin count from which
 * the run's coins are measured.
 */
#include "scenes/runner_level_screen.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/rendering/camera.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"
#include "runner/audio_manager.hpp"
#include "runner/game_manager.hpp"
#include "runner/game_scene_manager.hpp"
#include "runner/menu_uss.hpp"
#include "scenes/ui_pieces.hpp"

namespace scenes {

using namespace platform;

namespace {

const Color kDarkInk{0.10f, 0.10f, 0.14f, 1};
const Color kLightInk{1, 1, 1, 1};

bool active(const Ref<GameObject>& g) { return g && g->activeInHierarchy(); }

void setActive(const Ref<GameObject>& g, bool on) {
    // Compares the object's own flag, not its visibility, so a hidden parent does not cause a
    // fresh call every time.
    if (GameObject* o = g.get(); o && o->activeSelf() != on) o->setActive(on);
}

// Sets a number into a text only when it changed (a short decimal needs no allocation).
void showNumber(const Ref<Text>& t, int value, int& shown, const char* prefix = "") {
    // The counters start at -1, so a first value of 0 is still written. Setting one back to -1
    // forces a rewrite.
    if (value == shown) return;
    shown = value;
    if (Text* text = t.get()) {
        text->text = prefix;
        text->text += std::to_string(value);
    }
}

}  // namespace

void RunnerLevelScreen::start() {
    coinsAtStart_ = coinsWhilePlaying_ = runner::GameManager::CoinCount.get();
    // The position the button has at the start becomes its place beside the theme button,
    // replacing any value set earlier.
    if (Button* b = quitButton.get())
        if (auto* rt = b->gameObject().getComponent<RectTransform>()) quitBesideTheme = rt->anchoredPosition;
}

RunnerLevelScreen::State RunnerLevelScreen::readState() const {
    const runner::GameSceneManager* gsm = manager.get();
    const runner::MenuUSS* m = menu.get();
    if (!gsm) return State::Playing;
    // The manager's gameOver flag is set in both endings, so the open menu has to be tested first
    // to tell Over from Won.
    if (m && active(m->pauseMenuUI)) return gsm->gameOver ? State::Over : State::Paused;
    // Over with the menu closed: only a won run ends that way.
    if (gsm->gameOver) return State::Won;
    if (!runner::GameSceneManager::gameStarted) return State::Waiting;
    return State::Playing;
}

void RunnerLevelScreen::lateUpdate() {
    const State now = readState();
    // The state starts as Waiting, so without entered_ a scene that opens waiting would never be
    // set up.
    if (!entered_ || now != state_) enter(now);
    refreshNumbers();
    if (Text* next = nextLevelText.get()) {
        const bool bar = active(progressBar);
        if (next->enabled() != bar) next->setEnabled(bar);
    }
    const runner::GameSceneManager* gsm = manager.get();
    const Camera* cam = gsm ? gsm->mainCamera.get() : nullptr;
    const Color sky = cam ? cam->backgroundColor : Color{1, 1, 1, 1};
    for (const Ref<Text>& ref : inks) {
        Text* t = ref.get();
        if (!t) continue;
        Color c = sky;
        // The nearest parent image ends the search even when it is see-through; the sky colour
        // then stands.
        for (GameObject* g = t->gameObject().transform().parent(); g; g = g->transform().parent())
            if (const Image* img = g->getComponent<Image>()) {
                if (img->color.a >= 0.5f) c = img->color;
                break;
            }
        // Weighted brightness: pure green gives 0.587 and takes dark ink, pure red gives 0.299 and
        // takes light ink.
        const float light = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
        t->color = light > 0.55f ? kDarkInk : kLightInk;
    }
}

void RunnerLevelScreen::enter(State s) {
    const State before = state_;
    // Must be read before entered_ is set below.
    const bool first = !entered_;
    state_ = s;
    entered_ = true;
    setActive(controls, s == State::Playing);
    setActive(winPanel, s == State::Won);
    setActive(overStats, s == State::Over);
    const bool over = s == State::Over;
    if (Text* t = menuTitle.get()) t->text = over ? "GAME OVER" : "PAUSED";
    if (Button* b = themeButton.get()) b->gameObject().setActive(!over);
    if (Button* b = quitButton.get())
        if (auto* rt = b->gameObject().getComponent<RectTransform>()) rt->anchoredPosition = over ? quitAlone : quitBesideTheme;
    switch (s) {
        case State::Waiting: placeMessage(startSlot.get()); break;
        case State::Over: placeMessage(overSlot.get()); break;
        case State::Won: placeMessage(winSlot.get()); break;
        default: break;
    }
    // The first entry only arranges the screen; sounds and the win countdown belong to a change of
    // state.
    if (first) return;
    if (s == State::Won && before != State::Won) {
        wonAt_ = float(engine().time().time);
        const runner::GameSceneManager* gsm = manager.get();
        const int level = gsm ? gsm->currentLevel : 0;
        nextPrefix_ = level >= runner::GameSceneManager::kLastLevel ? "ENDLESS IN "
                                                                     : "LEVEL " + std::to_string(level + 1) + " IN ";
        // The prefix may have changed while the number has not, and showNumber() would then skip
        // the write.
        shownNext_ = -1;
        runner::AudioManager::PlayInScene(engine(), runner::kSoundLevelClear);
    }
    // Only a run that was being played gets the sound; reaching Over from Paused stays silent.
    if (s == State::Over && before == State::Playing) runner::AudioManager::PlayInScene(engine(), runner::kSoundGameOver);
}

void RunnerLevelScreen::placeMessage(GameObject* slot) {
    runner::GameSceneManager* gsm = manager.get();
    Text* t = gsm ? gsm->gameOverText.get() : nullptr;
    // Playing and Paused pass no slot, so the message stays where it last was.
    if (!t || !slot || t->gameObject().transform().parent() == slot) return;
    t->gameObject().transform().setParent(slot, false);
    if (auto* rt = t->gameObject().getComponent<RectTransform>()) {
        // Anchors at opposite corners with no offset or extra size make the text fill its slot.
        rt->anchorMin = Vec2(0);
        rt->anchorMax = Vec2(1);
        rt->anchoredPosition = Vec2(0);
        rt->sizeDelta = Vec2(0);
    }
    t->shrinkToFit = true;
    // The slot's height sets the size: a big "TAP!", a score, a win line across its panel.
    if (auto* rt = slot->getComponent<RectTransform>()) t->fontSize = std::floor(rt->sizeDelta.y * 0.8f);
}

void RunnerLevelScreen::refreshNumbers() {
    const runner::GameSceneManager* gsm = manager.get();
    const int coins = runner::GameManager::CoinCount.get();
    // Coins banked while the run is under way are the run's; the level bonus is not.
    if (state_ != State::Won) coinsWhilePlaying_ = coins - bonusPaid_;
    // Example: 100 coins at the start and 130 now show 30. A bonus of 50 paid on winning leaves it
    // at 30, and a count below the start shows 0.
    const int run = std::max(0, coinsWhilePlaying_ - coinsAtStart_);
    if (run != shownRunCoins_) {
        shownRunCoins_ = run;
        for (const Ref<Text>& t : runCoinTexts)
            if (Text* text = t.get()) text->text = std::to_string(run);
    }
    if (gsm) {
        if (const Text* best = gsm->highScore.get()) {
            // The manager keeps the best score in its label; the HUD shows the same number.
            int value = 0;
            // Collects the digits and skips everything else, so "1,250" gives 1250 and a label
            // without digits gives 0. The limit stops at nine digits, which still fit an int.
            for (char c : best->text)
                if (c >= '0' && c <= '9' && value < 100000000) value = value * 10 + (c - '0');
            showNumber(bestText, value, shownBest_, "BEST ");
        }
    }
    if (state_ != State::Won || !gsm) return;
    showNumber(winScore, gsm->score, shownWinScore_);
    // The bonus row shows once a bonus has been paid.
    showNumber(winBonus, bonusPaid_, shownBonus_, "+");
    setActive(bonusRow, bonusPaid_ > 0);
    const float left = winSeconds - (float(engine().time().time) - wonAt_);
    // Rounds up and stays at 1 or more: with 5 seconds in all, 1.2 seconds after the win shows 4.
    showNumber(winNext, std::max(1, int(std::ceil(left))), shownNext_, nextPrefix_.c_str());
}

void RunnerLevelScreen::toggleTheme() {
    runner::GameSceneManager* gsm = manager.get();
    if (!gsm) return;
    lightTheme = !lightTheme;
    if (lightTheme)
        gsm->changeColorLight();
    else
        gsm->changeColorDark();
    // The label names the theme the next press will bring, not the current one.
    if (Button* b = themeButton.get())
        if (Text* t = ui::buttonLabel(*b)) t->text = lightTheme ? "DARK THEME" : "LIGHT THEME";
}

}  // namespace scenes
