// Every runner and store screen on phones held upright, a tablet and sideways screens: each
// button lies on the screen, no two that show at once overlap, each label fits its button;
// in play the player and the stretch of course ahead are in the camera's view, between the
// HUD and the controls.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/scenes.hpp"
#include "platform/rendering/camera.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/text.hpp"
#include "runner/game_manager.hpp"
#include "runner/game_scene_manager.hpp"
#include "runner/menu_uss.hpp"
#include "scenes/runner_level_screen.hpp"
#include "scenes/runner_view_fit.hpp"
#include "scenes/store_scene.hpp"
#include "store/store_manager.hpp"
#include "tests/runner/level_fixture.hpp"
#ifdef GAME_HAS_FRONTEND
#include <filesystem>

#include "frontend/font_atlas.hpp"
#endif

using namespace platform;
using runner::testing::LevelWorld;

namespace {

// Builds a fresh world for one screen state at one size, drives it there through the game's own
// calls, then measures what is on the screen. open sets the size before drive loads the scene;
// tappable then gathers the boxes that the layout test compares pair by pair, while the play view
// test projects world points through the main camera. The states arrive as test parameters from
// the two tables and the sizes from a loop in each test body, so one test case covers all sizes of
// its state.
struct Size {
    int width, height;
};
// In pixels: three upright, then three sideways. Width over height runs from about 0.46 (1080 /
// 2340) to 2.37 (2560 / 1080), so a layout anchored for one shape shows its limits at the other
// end.
const Size kSizes[] = {{720, 1280}, {1080, 2340}, {1536, 2048}, {1280, 720}, {2340, 1080}, {2560, 1080}};

// How far drive goes once the scene is loaded. Play to Win apply to the Level and Endless scenes,
// NotEnoughCoins to the store; None stops right after loading.
enum class Step { None, Play, Pause, GameOver, Revived, Win, NotEnoughCoins };

struct ScreenState {
    const char* name;
    const char* scene;
    // Read for Level and Endless only; drive loads other scenes by name and ignores it.
    int level;
    Step step;
    const char* layer;  // a dialog on top: only its buttons can be tapped
};

// A layer must be the exact name of an object that is active once drive returns, or the layout
// test stops there. The names must still differ after testName strips spaces and punctuation.
const ScreenState kScreens[] = {
    {"main menu", "MainMenu", 1, Step::None, nullptr},
    {"level select", "LevelSelection", 1, Step::None, nullptr},
    {"start", "Level", 12, Step::None, nullptr},
    {"play level 1", "Level", 1, Step::Play, nullptr},
    {"play level 12", "Level", 12, Step::Play, nullptr},
    {"play level 60", "Level", 60, Step::Play, nullptr},
    {"pause", "Level", 12, Step::Pause, "PauseMenu"},
    {"game over", "Level", 12, Step::GameOver, "PauseMenu"},
    {"revived", "Level", 12, Step::Revived, "PauseMenu"},
    {"win", "Level", 12, Step::Win, "WinPanel"},
    {"endless start", "Endless", 0, Step::None, nullptr},
    {"endless play", "Endless", 0, Step::Play, nullptr},
    {"endless game over", "Endless", 0, Step::GameOver, "PauseMenu"},
    {"store", "CannonStore", 0, Step::None, nullptr},
    {"store, not enough coins", "CannonStore", 0, Step::NotEnoughCoins, "Not Enough Coins"},
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter; without
// it a failure would show the struct as raw bytes.
void PrintTo(const ScreenState& s, std::ostream* os) { *os << s.name; }

using Rect = RectTransform::Rect;

// The comparisons are strict, so boxes that only share an edge do not overlap: one spanning x 0 to
// 100 and one starting at 100 fail 100 < 100.
bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
bool inside(const Rect& in, const Rect& out) {
    // A hundredth of a pixel absorbs float rounding, so a box flush with the edge still counts as
    // inside.
    const float e = 0.01f;
    return in.x >= out.x - e && in.y >= out.y - e && in.x + in.width <= out.x + out.width + e &&
           in.y + in.height <= out.y + out.height + e;
}
// The casts cut off fractions: a box at x -0.4 fails inside yet prints as 0.
std::string str(const Rect& r) {
    return std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + " " + std::to_string(int(r.width)) + "x" +
           std::to_string(int(r.height));
}

// The walk starts at g itself, so an object counts as under itself. A null root matches nothing,
// which is why callers test for a missing layer first.
bool under(const GameObject& g, const GameObject* root) {
    for (const GameObject* p = &g; p; p = p->transform().parent())
        if (p == root) return true;
    return false;
}
// Starts at the parent, so a scroll view is not inside itself and only an outer one counts.
bool insideScrollView(const GameObject& g) {
    for (const GameObject* p = g.transform().parent(); p; p = p->transform().parent())
        if (p->getComponent<ScrollRect>()) return true;
    return false;
}

// By name, shown or not (Engine::find sees only active objects).
GameObject* findAny(Engine& engine, const std::string& name) {
    // Templates are in the same list and may bear the same name, so they are skipped. With
    // duplicates the first in the list wins.
    for (GameObject* g : engine.objects())
        if (!g->isTemplate() && g->name() == name) return g;
    return nullptr;
}

struct Box {
    // Null for a scroll view, which has no label to measure.
    const Button* button;
    std::string name;
    Rect r;
};

// The buttons a player can see and tap now: in the top dialog when one is open; a scroll view
// stands in for the buttons it clips; a surface that covers the whole screen (the start
// screen's tap, a dialog's backdrop) is no button one aims at.
std::vector<Box> tappable(Engine& engine, const GameObject* layer, Size size) {
    std::vector<Box> out;
    for (Button* b : engine.findObjectsOfType<Button>()) {
        const GameObject& g = b->gameObject();
        // Without the layer test, the buttons behind an open dialog would be compared with the
        // dialog's own and reported as overlapping.
        if (!g.activeInHierarchy() || insideScrollView(g) || (layer && !under(g, layer))) continue;
        const Rect r = g.getComponent<RectTransform>()->screenRect();
        // Both sides must reach the screen's size, less half a pixel for rounding; a bar that is
        // only as wide as the screen stays in the list.
        if (r.width >= float(size.width) - 0.5f && r.height >= float(size.height) - 0.5f) continue;
        out.push_back({b, g.name(), r});
    }
    // Unlike a button, a scroll view is kept even when it fills the screen.
    for (ScrollRect* s : engine.findObjectsOfType<ScrollRect>()) {
        const GameObject& g = s->gameObject();
        if (!g.activeInHierarchy() || (layer && !under(g, layer))) continue;
        out.push_back({nullptr, g.name(), g.getComponent<RectTransform>()->screenRect()});
    }
    return out;
}

#ifdef GAME_HAS_FRONTEND
frontend::FontAtlas* font() {
    static frontend::FontAtlas atlas;
    // Evaluated on the first call only, so the font is read once for all tests. If the file is
    // absent or does not load, the function gives null and the text width goes unchecked.
    static bool loaded = std::filesystem::exists(frontend::kDefaultFontFile) && atlas.load(frontend::kDefaultFontFile);
    return loaded ? &atlas : nullptr;
}
#endif

// A label fits when its rectangle lies in the button and its text, drawn at its size (a
// fitted label shrinks, but to no less than 60 % of it), is no wider than that rectangle.
void expectLabelFits(const Box& box, float scale) {
    // Needs a box with a button. Only the button's direct children are looked at, and those
    // without an active, non-empty text are passed over.
    for (const Ref<GameObject>& c : box.button->gameObject().transform().children()) {
        const Text* t = c ? c->getComponent<Text>() : nullptr;
        if (!t || !t->isActiveAndEnabled() || t->text.empty()) continue;
        const Rect r = c->getComponent<RectTransform>()->screenRect();
        EXPECT_TRUE(inside(r, box.r)) << box.name << "'s label leaves the button";
        // The font size is in canvas units and the rectangles in screen pixels, so the size is
        // scaled before they are compared.
        EXPECT_LE(t->fontSize * scale, box.r.height + 0.5f) << box.name << "'s label is taller than the button";
#ifdef GAME_HAS_FRONTEND
        if (frontend::FontAtlas* f = font()) {
            const float wide = f->measure(t->text, t->fontSize * scale);
            // The text is measured at full size, so the room is widened instead of the text being
            // shrunk: a fitted label 120 pixels wide accepts 200, because 200 x 0.6 = 120.
            const float room = t->shrinkToFit ? r.width / 0.6f : r.width;
            EXPECT_LE(wide, room + 0.5f) << box.name << "'s \"" << t->text << "\" does not fit (" << wide << " > " << r.width << ")";
        }
#endif
    }
}

// Level and Endless go through the fixture's load, the rest straight through the scene list. An
// ASSERT in here leaves only this function, so the caller has to look for a fatal failure itself.
void drive(LevelWorld& w, const ScreenState& s) {
    Engine& e = w.engine;
    // The conversion to std::string makes this compare characters; two const char pointers would
    // compare addresses.
    if (s.scene == std::string("Level") || s.scene == std::string("Endless")) {
        w.load(s.level, s.scene);
        w.steps(1);
        if (s.step == Step::None) return;
        w.gsm().StartGame();
        w.steps(45);  // under way, the camera following
        switch (s.step) {
            case Step::Pause: w.menu().Pause(); break;
            case Step::GameOver: w.gsm().OnGameOver(); break;
            case Step::Revived:
                // A revive starts from a finished run, so the game over comes first and gets two
                // steps before the ad is marked ready and asked for. The table expects PauseMenu
                // to be open still afterwards.
                w.gsm().OnGameOver();
                w.steps(2);
                w.ads->ready = true;
                w.menu().ReviveAD();
                break;
            // The win plays out over several frames, so it is started as a sequence and the steps
            // after the switch carry it on.
            case Step::Win: w.gsm().startSequence(w.gsm().GameWin(), "GameWin"); break;
            default: break;
        }
        w.steps(2);
        return;
    }
    e.scenes().loadNow(s.scene);
    w.steps(2);
    if (s.step == Step::NotEnoughCoins) {
        // With no coins the purchase cannot go through, and pressing the card's button is what
        // brings up the dialog.
        runner::GameManager::CoinCount = 0;
        GameObject* card = e.find("Buyable_5 Panel");
        ASSERT_NE(card, nullptr);
        Button* buy = nullptr;
        // The button is found by its place under the card, not by name; if several match, the last
        // one listed is pressed.
        for (Button* b : e.findObjectsOfType<Button>())
            if (under(b->gameObject(), card)) buy = b;
        ASSERT_NE(buy, nullptr);
        buy->press();
        w.steps(2);
    }
}

// A runner world on a screen of this size, driven to the state.
void open(LevelWorld& w, const ScreenState& s, Size size) {
    // Set before the scene loads, so nothing is built or laid out for another size first.
    w.engine.screen().width = size.width;
    w.engine.screen().height = size.height;
    drive(w, s);
}

struct RunnerLayoutTest : ::testing::TestWithParam<ScreenState> {};
// A suite of its own, because its test needs a running course with a player, a HUD and a fitted
// camera, which the menu and store states do not offer.
struct RunnerPlayViewTest : ::testing::TestWithParam<ScreenState> {};

const ScreenState kPlayScreens[] = {
    {"level 1", "Level", 1, Step::Play, nullptr},
    {"level 12", "Level", 12, Step::Play, nullptr},
    {"level 60", "Level", 60, Step::Play, nullptr},
    {"endless", "Endless", 0, Step::Play, nullptr},
};

// GoogleTest wants parameter names without spaces or punctuation: "store, not enough coins"
// becomes "storenotenoughcoins". The cast is needed because isalnum is undefined for negative char
// values.
std::string testName(const ::testing::TestParamInfo<ScreenState>& info) {
    std::string n;
    for (const char* c = info.param.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) n += *c;
    return n;
}

}  // namespace

TEST_P(RunnerLayoutTest, ButtonsStayOnTheScreenApartWithTheirLabelsInside) {
    const ScreenState& screen = GetParam();
    for (const Size size : kSizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        LevelWorld w;
        open(w, screen, size);
        // Stops when an ASSERT inside drive failed; the world is then not in the wanted state and
        // the checks below would only add noise.
        if (HasFatalFailure()) return;
        // findAny also sees hidden objects, so a dialog that exists but did not open fails on the
        // clearer "is open" check.
        const GameObject* layer = screen.layer ? findAny(w.engine, screen.layer) : nullptr;
        if (screen.layer) {
            ASSERT_NE(layer, nullptr);
            ASSERT_TRUE(layer->activeInHierarchy()) << screen.layer << " is open";
        }
        const Canvas* canvas = w.engine.findObjectOfType<Canvas>();
        ASSERT_NE(canvas, nullptr);
        const float scale = canvas->scaleFactor(Vec2(float(size.width), float(size.height)));
        const std::vector<Box> boxes = tappable(w.engine, layer, size);
        // An empty list would let the loop below pass without checking anything, so it is accepted
        // for the win alone.
        EXPECT_FALSE(boxes.empty() && screen.step != Step::Win) << "the win panel alone has no buttons";
        const Rect whole{0, 0, float(size.width), float(size.height)};
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(inside(boxes[i].r, whole)) << boxes[i].name << " leaves the screen: " << str(boxes[i].r);
            // Starting at i + 1 visits each pair once and never compares a box with itself.
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(overlap(boxes[i].r, boxes[j].r))
                    << boxes[i].name << " " << str(boxes[i].r) << " overlaps " << boxes[j].name << " " << str(boxes[j].r);
            if (boxes[i].button) expectLabelFits(boxes[i], scale);
        }
        // The start screen's plates stand between the HUD bar and the bottom; a dialog's box lies on the screen.
        const GameObject* hud = findAny(w.engine, "HudBar");
        // One list serves all states, so names that a state lacks or hides are skipped.
        for (const char* name : {"StartPlate", "HighScoreGroup", "PauseMenuBox", "WinPanelBox", "Not Enough CoinsBox"}) {
            const GameObject* g = findAny(w.engine, name);
            if (!g || !g->activeInHierarchy()) continue;
            const Rect r = g->getComponent<RectTransform>()->screenRect();
            EXPECT_TRUE(inside(r, whole)) << name << " leaves the screen: " << str(r);
            // Names containing "Box" are dialogs, which may cover the HUD; only the start screen's
            // plates must keep clear of it.
            if (hud && std::string(name).find("Box") == std::string::npos) {
                EXPECT_FALSE(overlap(r, hud->getComponent<RectTransform>()->screenRect())) << name << " runs under the HUD";
            }
        }
        // Revived is left out: its panel is open too, but nothing is claimed there about the
        // controls.
        if (screen.step == Step::GameOver || screen.step == Step::Pause || screen.step == Step::Win) {
            const GameObject* controls = findAny(w.engine, "Controls");
            ASSERT_NE(controls, nullptr);
            EXPECT_FALSE(controls->activeInHierarchy()) << "the controls hide behind a panel";
        }
    }
}

// In play the whole ball and the stretch of course ahead that the scene keeps in view are on
// the screen, and the road they stand on runs between the HUD bar and the controls.
TEST_P(RunnerPlayViewTest, ThePlayerAndTheCourseAheadAreInViewClearOfTheControls) {
    const ScreenState& screen = GetParam();
    for (const Size size : kSizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        LevelWorld w;
        open(w, screen, size);
        const auto* fit = w.engine.findObjectOfType<scenes::RunnerViewFit>();
        ASSERT_NE(fit, nullptr);
        // Keeps the view checks meaningful: with a stretch near zero, the point ahead would be
        // trivially in view.
        ASSERT_GE(fit->aheadVisible, 15) << "a useful stretch ahead";
        const Camera& cam = *w.gsm().mainCamera;
        const float aspect = float(size.width) / float(size.height);
        const Vec3 p = w.player().transform().position();
        // Four points on the rim of a ball of radius 0.5, then the far and near ends of the
        // stretch along x at the player's own height.
        const Vec3 points[] = {p + Vec3(-0.5f, 0, 0), p + Vec3(0.5f, 0, 0), p + Vec3(0, 0.5f, 0), p + Vec3(0, -0.5f, 0),
                               p + Vec3(fit->aheadVisible, 0, 0), p + Vec3(-fit->behindVisible, 0, 0)};
        float top = 0;
        GameObject* hud = w.engine.find("HudBar");
        ASSERT_NE(hud, nullptr);
        // Screen y grows upwards, so the HUD bar's y is its lower edge and the ceiling for the
        // road.
        top = hud->getComponent<RectTransform>()->screenRect().y;
        float bottom = 0;
        // The highest top edge among the controls shown is the floor for the road. Controls absent
        // or hidden in this level are skipped, and with none shown the floor stays at 0.
        for (const char* name : {"JumpButton", "JetPackButton", "GravityButton"}) {
            GameObject* c = w.engine.find(name);
            if (!c || !c->activeInHierarchy()) continue;
            const Rect r = c->getComponent<RectTransform>()->screenRect();
            bottom = std::max(bottom, r.y + r.height);
        }
        for (const Vec3& q : points) {
            const Vec3 v = cam.worldToViewportPoint(q, aspect);
            // Viewport coordinates run from 0 to 1 across the screen. The depth is checked as
            // well, since a point behind the camera can still project into that range.
            EXPECT_TRUE(v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1 && v.z > 0)
                << "(" << q.x << ", " << q.y << ") is out of view at " << v.x << ", " << v.y;
            // From viewport to pixels, to match the rectangles: 0.5 on a screen 1280 high is 640.
            const float y = v.y * float(size.height);
            EXPECT_GT(y, bottom) << "the road at x " << q.x << " is under the controls";
            EXPECT_LT(y, top) << "the road at x " << q.x << " is under the HUD";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, RunnerLayoutTest, ::testing::ValuesIn(kScreens), testName);
INSTANTIATE_TEST_SUITE_P(Play, RunnerPlayViewTest, ::testing::ValuesIn(kPlayScreens), testName);
