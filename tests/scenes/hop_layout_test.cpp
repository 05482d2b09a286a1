// Every hop screen on phones held upright, a tablet and landscape windows: each button lies
// fully on the screen and no two buttons that show at once overlap.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "hop/game_play_ui_controller.hpp"
#include "hop/player_controller_hoppy.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "scenes/hop_scenes.hpp"
#include "skins/free_gift_controller.hpp"
#include "skins/models_controller.hpp"

using namespace platform;

namespace {

// Drives each screen state through six window sizes and checks where its controls land. For each
// size the test builds a fresh engine, sets the window and the saved values, registers and loads
// the scene and, when the state asks for a step, plays a game to its end and presses the button
// that leads on. The buttons are then gathered as plain rectangles in screen units and tested
// against the window and against each other; where a result panel shows, it is tested too. The
// skins code keeps a static instance that outlives an engine, so the fixture clears it around each
// state.
struct Size {
    int width, height;
};

// Width over height runs from about 0.46 (1080 by 2340) to about 2.37 (2560 by 1080), so the
// anchors are tried at both extremes.
const Size kSizes[] = {{720, 1280}, {1080, 2340}, {1536, 2048}, {1280, 720}, {2340, 1080}, {2560, 1080}};

// A screen state to check: the scene and what to do there before looking.
struct ScreenState {
    const char* name;
    const char* scene;
    int gamesPlayed;  // "GamesPlayed" before the game: picks the game-over panels
    int gems;
    // Prize and Reveal build on GameOver: a value other than None first starts and loses a game,
    // and these two then press a button on the screen that follows.
    enum class Step { None, GameOver, Prize, Reveal } step;
};

const ScreenState kScreens[] = {
    {"start", "GamePlay", 0, 0, ScreenState::Step::None},
    {"game over", "GamePlay", 6, 150, ScreenState::Step::GameOver},
    {"game over, rating panel", "GamePlay", 13, 0, ScreenState::Step::GameOver},
    {"game over, promotion panel", "GamePlay", 4, 0, ScreenState::Step::GameOver},
    {"prize", "GamePlay", 6, 0, ScreenState::Step::Prize},
    {"new-ball reveal", "GamePlay", 6, 150, ScreenState::Step::Reveal},
    {"settings", "Settings", 0, 0, ScreenState::Step::None},
    {"shop", "Shop", 0, 0, ScreenState::Step::None},
    {"gift", "Gift", 0, 0, ScreenState::Step::None},
};

// GoogleTest finds this by argument-dependent lookup and prints the state's name; without it a
// failure would show the struct's raw bytes.
void PrintTo(const ScreenState& s, std::ostream* os) { *os << s.name; }

struct Box {
    std::string name;
    RectTransform::Rect r;
};

// The walk starts at the parent, so an object that carries the ScrollRect itself does not count as
// inside it.
bool insideScrollView(const GameObject& g) {
    for (const Transform* t = g.transform().parent() ? &g.transform().parent()->transform() : nullptr; t;
         t = t->parent() ? &t->parent()->transform() : nullptr)
        if (t->gameObject().getComponent<ScrollRect>()) return true;
    return false;
}

// Buttons on the screen now; a scroll view's buttons are clipped by it, so the view stands in
// for them.
std::vector<Box> visibleButtons(Engine& engine) {
    std::vector<Box> out;
    for (Button* b : engine.findObjectsOfType<Button>()) {
        if (insideScrollView(b->gameObject())) continue;
        out.push_back({b->gameObject().name(), b->gameObject().getComponent<RectTransform>()->screenRect()});
    }
    for (ScrollRect* s : engine.findObjectsOfType<ScrollRect>())
        out.push_back({s->gameObject().name(), s->gameObject().getComponent<RectTransform>()->screenRect()});
    return out;
}

bool overlap(const RectTransform::Rect& a, const RectTransform::Rect& b) {
    // Strict comparisons let neighbours touch: with a from x 0 to 100 and b starting at 100, the
    // test 100 < 100 fails and there is no overlap.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool contains(const RectTransform::Rect& outer, const RectTransform::Rect& inner) {
    // A hundredth of a unit absorbs float rounding where an inner edge lies exactly on the outer
    // one.
    const float e = 0.01f;
    return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.x + inner.width <= outer.x + outer.width + e &&
           inner.y + inner.height <= outer.y + outer.height + e;
}

RectTransform::Rect rectOf(const GameObject& g) { return g.getComponent<RectTransform>()->screenRect(); }

struct HopLayoutTest : ::testing::TestWithParam<ScreenState> {
    void SetUp() override {
        // Runs once per screen state, not once per size: the engines made in the test's loop
        // follow one another without this reset.
        skins::ModelsController::instance = {};
        skins::FreeGiftController::resetForTests();
    }
    void TearDown() override { skins::ModelsController::instance = {}; }
};

void run(Engine& engine, int frames) {
    for (int i = 0; i < frames; ++i) engine.step(1.0f / 60.0f);
}

}  // namespace

TEST_P(HopLayoutTest, ButtonsStayOnTheScreenApart) {
    const ScreenState& screen = GetParam();
    for (const Size size : kSizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        LogCapture quiet;
        Engine engine;
        // The size and the saved values go in before the scene loads, so that whatever reads them
        // at start finds them.
        engine.screen().width = size.width;
        engine.screen().height = size.height;
        engine.prefs().setInt("GamesPlayed", screen.gamesPlayed);
        engine.prefs().setInt("NumberOfPickUps", screen.gems);
        scenes::registerHopScenes(engine);
        engine.scenes().loadNow(screen.scene);
        run(engine, 2);
        // All three steps share this path, because the prize and the new ball are reached from the
        // game-over screen.
        if (screen.step != ScreenState::Step::None) {
            auto* ball = engine.findObjectOfType<hop::PlayerControllerHoppy>();
            ASSERT_NE(ball, nullptr);
            ball->startGame();
            run(engine, 2);
            ball->gameObject().getComponent<Rigidbody>()->movePosition({0, -5, 0});  // below the lane: the game ends
            run(engine, 120);                           // the panels have slid in
            ASSERT_NE(engine.find("GameOverMenu"), nullptr) << "the game is over";
        }
        auto* ui = engine.findObjectOfType<hop::GamePlayUIController>();
        if (screen.step == ScreenState::Step::Prize) {
            engine.find("FreeGiftButton")->getComponent<Button>()->press();
            // 150 frames of a sixtieth of a second are 2.5 s, half a second more than the opening
            // takes.
            run(engine, 150);  // the present opens after 2 s
            ASSERT_TRUE(ui->prizeMenu->activeInHierarchy());
        }
        if (screen.step == ScreenState::Step::Reveal) {
            engine.find("NewBallButton")->getComponent<Button>()->press();
            run(engine, 2);
            ASSERT_NE(engine.find("NewBallReveal"), nullptr) << "the new ball is revealed";
        }
        const std::vector<Box> buttons = visibleButtons(engine);
        // Without buttons the loops below would pass without checking a thing, so only the reveal
        // may have none; if it does show some, they are checked like the others.
        EXPECT_FALSE(buttons.empty() && screen.step != ScreenState::Step::Reveal);
        for (size_t i = 0; i < buttons.size(); ++i) {
            const auto& r = buttons[i].r;
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= float(size.width) + 0.01f &&
                        r.y + r.height <= float(size.height) + 0.01f)
                << buttons[i].name << " leaves the screen: " << r.x << "," << r.y << " " << r.width << "x" << r.height;
            // Starting at i + 1 compares each pair once and keeps a button from being compared
            // with itself.
            for (size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(overlap(r, buttons[j].r)) << buttons[i].name << " overlaps " << buttons[j].name;
        }
        // The game over's heading and scores lie on their panel, clear of the buttons and of
        // the panels that slide in below it and of the gem counter.
        if (GameObject* result = engine.find("ResultPanel"); result && result->activeInHierarchy()) {
            const auto panel = rectOf(*result);
            EXPECT_TRUE(panel.y + panel.height <= float(size.height) + 0.01f) << "the result panel leaves the screen";
            // Children are taken whether they show or not, so a hidden line of text must fit the
            // panel as well.
            for (size_t c = 0; c < result->transform().childCount(); ++c)
                EXPECT_TRUE(contains(panel, rectOf(*result->transform().child(c)))) << result->transform().child(c)->name();
            for (const Box& b : buttons) EXPECT_FALSE(overlap(panel, b.r)) << "the result panel covers " << b.name;
            EXPECT_FALSE(overlap(panel, rectOf(*engine.find("GemCounter")))) << "the result panel covers the gems";
            for (const auto& p : ui->gameOverPanels)
                if (p && p->gameObject().activeInHierarchy()) {
                    EXPECT_FALSE(overlap(panel, p->screenRect())) << "the result panel covers " << p->gameObject().name();
                }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, HopLayoutTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<ScreenState>& info) {
                             std::string n;
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "new-ball reveal" becomes "newballreveal". Two states whose names
                             // differ only in spaces or punctuation would clash.
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) n += *c;
                             return n;
                         });
