// The kit's example scene as a player meets it: on phones held upright, a tablet and
// sideways screens every button of the screen in front (the main screen or the dialog on top
// of it) lies on the screen, apart from the others, with its label inside it; and every
// button answers (a new day, a death, a purchase without the money).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/text.hpp"
#include "retention/achievements.hpp"
#include "retention/currency_manager.hpp"
#include "retention/daily_challenges.hpp"
#include "retention/daily_rewards.hpp"
#include "retention/example_script.hpp"
#include "retention/kit_config.hpp"
#include "retention/ui/currency_purchase.hpp"
#include "retention/ui/daily_rewards_panel.hpp"
#include "scenes/kit_scene_feedback.hpp"
#include "tests/retention/kit_fixture.hpp"

namespace retention {
namespace {

using platform::Button;
using platform::GameObject;
using platform::RectTransform;
using Rect = RectTransform::Rect;

// Opens the kit's scene at a given size, brings up a panel and works out from the drawn objects
// which buttons a player could press. pressable lists the canvases' objects in drawing order and
// narrows them to the last dialog that blocks presses; checkLayout then compares the visible parts
// of those buttons with the screen and each other, and the labels with their buttons. Other tests
// act on the same scene and read the answering texts, and the last one checks the configured
// pictures without a scene. open launches the kit, so it has to run before the helpers that use
// engine_.
struct Size {
    int width, height;
};
const Size kSizes[] = {{720, 1280}, {1080, 2340}, {1536, 2048}, {1280, 720}, {2340, 1080}, {2560, 1080}};

bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
bool contains(const Rect& outer, const Rect& inner) {
    // Slack for float rounding, so that a label exactly as large as its button still counts as
    // inside.
    const float e = 0.01f;
    return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.x + inner.width <= outer.x + outer.width + e &&
           inner.y + inner.height <= outer.y + outer.height + e;
}
Rect rectOf(const GameObject& g) { return g.getComponent<RectTransform>()->screenRect(); }

// A button with neither a transition nor a listener does nothing but swallow presses. pressable
// leaves such buttons out of its result and takes them as the sign that a dialog covers what was
// drawn earlier.
bool isBlocker(const GameObject& g) {
    const auto* b = g.getComponent<Button>();
    return b && b->transition == Button::Transition::None && !b->onClick.listenerCount();
}

// The objects of every canvas in drawing order (canvases by sorting order, then depth first).
void drawOrder(const GameObject& g, std::vector<const GameObject*>& out) {
    // An inactive object ends the walk here, so its children are left out even if they are active
    // themselves.
    if (!g.activeSelf()) return;
    out.push_back(&g);
    for (const auto& child : g.transform().children())
        if (const GameObject* c = child.get()) drawOrder(*c, out);
}

bool inside(const GameObject& g, const GameObject& scope) {
    // The walk begins with g, so an object counts as inside itself.
    for (const GameObject* p = &g; p; p = p->transform().parent()) if (p == &scope) return true;
    return false;
}
// What shows of an element: its rectangle cut by the scroll views (and clipping windows)
// around it; empty (zero width) when nothing shows.
Rect visiblePart(const GameObject& g) {
    Rect r = rectOf(g);
    // Nested views cut one after another. A button from x 80 to 140 in a view from 0 to 100 gets
    // x0 = 80 and x1 = 100, which leaves a strip 20 wide.
    for (const GameObject* p = g.transform().parent(); p; p = p->transform().parent()) {
        if (!p->getComponent<platform::ScrollRect>()) continue;
        const Rect c = rectOf(*p);
        const float x0 = std::max(r.x, c.x), y0 = std::max(r.y, c.y);
        const float x1 = std::min(r.x + r.width, c.x + c.width), y1 = std::min(r.y + r.height, c.y + c.height);
        // Once nothing is left, the zero rectangle stays empty under the outer views too, because
        // x1 > x0 cannot become true again.
        r = x1 > x0 && y1 > y0 ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{0, 0, 0, 0};
    }
    return r;
}

class KitSceneTest : public testing_kit::KitTest {
protected:
    // Can be called again and again within one test, as the size loop does; each call launches the
    // kit anew, and the returned reference belongs to that launch.
    ExampleScript& open(Size size) {
        launch();
        engine_->screen().width = size.width;
        engine_->screen().height = size.height;
        scenes::registerKitScene(*engine_, scenes::defaultKitConfigFile());
        engine_->scenes().loadNow("Kit");
        step(3);
        return *engine_->findObjectOfType<ExampleScript>();
    }

    // A scene object by name, shown or not.
    GameObject* findAny(const std::string& name) {
        // Goes through the engine's whole object list, in which slots can be null, so it also
        // reaches panels that are still hidden. Templates are passed over because a name may
        // belong to one of them.
        for (GameObject* g : engine_->objects())
            if (g && g->name() == name && !g->isTemplate()) return g;
        return nullptr;
    }

    // The buttons a player can press now: those of the topmost dialog, or of the screen.
    std::vector<const GameObject*> pressable() {
        std::vector<platform::Canvas*> canvases = engine_->findObjectsOfType<platform::Canvas>();
        // Later entries are drawn on top. The stable sort keeps canvases of equal sortingOrder in
        // the order they were found, so the result does not vary between runs of the sort.
        std::stable_sort(canvases.begin(), canvases.end(),
                         [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
        std::vector<const GameObject*> order;
        for (auto* c : canvases) drawOrder(c->gameObject(), order);
        // The last active blocker in drawing order wins, so of two stacked dialogs the upper one
        // sets the scope. A blocker with children holds the dialog itself; one without is a
        // backdrop beside the content, and the parent they share is the scope. With no blocker the
        // scope stays null and the whole screen counts.
        const GameObject* scope = nullptr;
        for (const GameObject* g : order)
            if (g->activeInHierarchy() && isBlocker(*g))
                scope = g->transform().childCount() ? g : g->transform().parent();
        std::vector<const GameObject*> out;
        for (const GameObject* g : order) {
            // drawOrder tests activeSelf from the canvas downwards, so an inactive object above
            // the canvas is caught only here. A width of zero means the button is scrolled out of
            // its view.
            if (!g->activeInHierarchy() || !g->getComponent<Button>() || isBlocker(*g) || visiblePart(*g).width <= 0) continue;
            if (scope && !inside(*g, *scope)) continue;
            out.push_back(g);
        }
        return out;
    }

    void checkLayout(Size size) {
        const std::vector<const GameObject*> buttons = pressable();
        // A failed ASSERT returns from this helper only, so the caller's loop still goes on to the
        // next size.
        ASSERT_FALSE(buttons.empty());
        for (size_t i = 0; i < buttons.size(); ++i) {
            // The visible part is used, so a button half scrolled out of a view is neither off the
            // screen nor over its neighbours because of its hidden half.
            const Rect r = visiblePart(*buttons[i]);
            const std::string name = buttons[i]->name();
            EXPECT_TRUE(r.x >= -0.01f && r.y >= -0.01f && r.x + r.width <= float(size.width) + 0.01f &&
                        r.y + r.height <= float(size.height) + 0.01f)
                << name << " leaves the screen: " << r.x << "," << r.y << " " << r.width << "x" << r.height;
            for (size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(overlap(r, visiblePart(*buttons[j]))) << name << " overlaps " << buttons[j]->name();
            // Its label lies inside it, and a label that does not shrink is short enough to fit.
            for (const auto& child : buttons[i]->transform().children()) {
                const GameObject* c = child.get();
                const auto* t = c ? c->getComponent<platform::Text>() : nullptr;
                if (!t || !c->activeSelf()) continue;
                const Rect lr = rectOf(*c);
                EXPECT_TRUE(contains(rectOf(*buttons[i]), lr)) << name << "'s label leaves it";
                // Estimates 0.6 of the font size per character and scales it from the label's own
                // units to the screen. With size 40, ten characters and a label 300 wide shown at
                // 150, that is 0.6 * 40 * 10 * 0.5 = 120, which fits. size() counts bytes, so a
                // character outside ASCII weighs more than one.
                const float roughWidth = 0.6f * t->fontSize * float(t->text.size()) * (lr.width / c->getComponent<RectTransform>()->rect().width);
                EXPECT_TRUE(t->shrinkToFit || roughWidth <= lr.width) << name << "'s label \"" << t->text << "\" is wider";
            }
        }
    }
};

}  // namespace

TEST_F(KitSceneTest, EveryScreenFitsEverySize) {
    struct State {
        const char* name;
        std::function<void(ExampleScript&)> go;
    };
    // Each state begins with a newly opened scene whose daily reward is showing, so all but the
    // first hide that panel before they bring up their own.
    const State states[] = {
        {"daily reward", [](ExampleScript&) {}},  // a first launch opens it
        {"main", [](ExampleScript& ex) { ex.HidePanel(*ex.dailyRewardPanel); }},
        {"characters", [this](ExampleScript& ex) {
             ex.HidePanel(*ex.dailyRewardPanel);
             ex.ShowPanel(*findAny("CharacterPanel"));
         }},
        {"collectibles", [](ExampleScript& ex) {
             ex.HidePanel(*ex.dailyRewardPanel);
             ex.ShowCollectibles();
         }},
        {"buy coins", [](ExampleScript& ex) {
             ex.HidePanel(*ex.dailyRewardPanel);
             ex.ShowCurrencyPanel("coins");
         }},
        {"level up", [](ExampleScript& ex) {
             ex.HidePanel(*ex.dailyRewardPanel);
             ex.AddXp(150);
         }},
        {"achievements", [](ExampleScript& ex) {
             ex.HidePanel(*ex.dailyRewardPanel);
             ex.ServiceAchievements();
         }},
    };
    for (const State& state : states)
        for (const Size size : kSizes) {
            SCOPED_TRACE(std::string(state.name) + " at " + std::to_string(size.width) + "x" + std::to_string(size.height));
            platform::LogCapture quiet;
            // Seven states at six sizes make 42 launches; a new one each time keeps a panel or
            // reward of one case out of the next.
            ExampleScript& ex = open(size);
            state.go(ex);
            step(60);  // panels grow in, services answer
            checkLayout(size);
        }
}

// The layout follows the screen when it turns.
TEST_F(KitSceneTest, TurningTheScreenMovesTheButtonsWithIt) {
    platform::LogCapture quiet;
    ExampleScript& ex = open({720, 1280});
    ex.HidePanel(*ex.dailyRewardPanel);
    // Only the size changes and the scene is not loaded again, so the layout has to be worked out
    // anew while it runs.
    engine_->screen().width = 1280;
    engine_->screen().height = 720;
    step(2);
    checkLayout({1280, 720});
}

TEST_F(KitSceneTest, NewDayRestartsTheKitWithTheNextRewardAndChallenges) {
    platform::LogCapture quiet;
    ExampleScript& ex = open({720, 1280});
    ex.HidePanel(*ex.dailyRewardPanel);
    // The first day's reward has to be claimed before the day changes, since the test then expects
    // the panel to offer "Day 2".
    DailyRewards::ClaimReward();
    ASSERT_TRUE(DailyChallenges::todaysChallenges);
    const std::string skipped = DailyChallenges::todaysChallenges->challenges[0]->challengeId;
    DailyChallenges::SkipChallenge(skipped);
    // The start date is copied before the new day; a later date in the same slot is what tells a
    // replacement from the old challenge.
    const int64_t before = DailyChallenges::todaysChallenges->challenges[0]->startDate;
    engine_->findObjectOfType<scenes::KitSceneFeedback>()->newDay();
    step(6);
    auto* reward = engine_->findObjectOfType<UI::DailyRewards>();
    ASSERT_NE(reward, nullptr) << "the day's reward shows";
    EXPECT_EQ(reward->dayText->text, "Day 2");
    ASSERT_TRUE(DailyChallenges::todaysChallenges);
    EXPECT_GT(DailyChallenges::todaysChallenges->challenges[0]->startDate, before) << "the skipped slot has a new challenge";
    EXPECT_FALSE(DailyChallenges::todaysChallenges->challenges[0]->skipped);
}

// Buttons that change nothing visible on their own answer with a toast.
TEST_F(KitSceneTest, DeathsAndRefusalsAnswerWithAToast) {
    platform::LogCapture quiet;
    ExampleScript& ex = open({720, 1280});
    ex.HidePanel(*ex.dailyRewardPanel);
    // Finds the toast by its place in the scene: a Text named "Text" under a parent whose name
    // begins with "ToastPanel". rfind with position 0 matches only at the start, so a suffix on
    // the name does no harm. Later matches overwrite earlier ones, and with no toast the result is
    // empty.
    auto toastText = [this] {
        std::string last;
        for (platform::Text* t : engine_->findObjectsOfType<platform::Text>())
            if (t->gameObject().name() == "Text" && t->gameObject().transform().parent() &&
                t->gameObject().transform().parent()->name().rfind("ToastPanel", 0) == 0)
                last = t->text;
        return last;
    };
    ex.Die();
    step(2);
    EXPECT_EQ(toastText(), "Fall ten times: 1/10");
    // A second death shows that the toast follows the running count and is not a fixed text.
    ex.Die();
    step(2);
    EXPECT_EQ(toastText(), "Fall ten times: 2/10");

    ex.DailyChallengeAction("swim");
    step(2);
    EXPECT_EQ(toastText(), "No challenge today counts \"swim\"");
    ex.SendCollectibleAction("play");  // the first of two to four actions a card takes
    step(2);
    EXPECT_NE(toastText().find(" to the next card"), std::string::npos) << toastText();

    // Gems for coins with no coins: refused in the one wording for missing money.
    ex.ShowCurrencyPanel("gems");
    step(40);
    auto* panel = engine_->findObjectOfType<CurrencyPurchase>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->titleText->text, "Buy Gems");
    // Option 0 is priced in coins and option 2 in real money, so one panel covers both kinds of
    // price.
    EXPECT_EQ(panel->optionPanels[2].currencySpendQuantityText->text, "$2.00") << "a real-money price reads as money";
    // Emptied just before the press, so that coins from earlier steps cannot pay for the purchase.
    engine_->prefs().setInt("coins", 0);
    panel->optionPanels[0].buyButton->press();
    step(2);
    EXPECT_EQ(toastText(), "Not enough money!");
}

// Every currency, character and card of the shipped configuration has a picture of its own.
TEST(KitIconsTest, EveryConfiguredPictureIsDistinct) {
    KitSettings k;
    const KitConfigLoad load = loadKitConfig(scenes::defaultKitConfigFile(), k);
    ASSERT_TRUE(load.read && load.problems.empty()) << load.error;
    std::vector<Picture> pictures;
    // A currency brings two pictures, and both must differ from each other as well as from those
    // of the characters and cards.
    for (const IGCurrency& c : k.currency.currencies) pictures.insert(pictures.end(), {c.singleImage, c.bundleImage});
    for (const auto& c : k.characterSelection.characters) pictures.push_back(c->characterImage);
    for (const auto& c : k.collectibles.collectibels) pictures.push_back(c->image);
    std::set<std::vector<uint8_t>> seen;
    for (const Picture& p : pictures) {
        ASSERT_TRUE(p && p->texture);
        // The set compares whole pixel buffers, so only an exact copy is refused; one differing
        // byte is enough to pass as distinct.
        EXPECT_TRUE(seen.insert(p->texture->rgba).second) << p->name << " looks like another picture";
        int opaque = 0;
        // The bytes run red, green, blue, alpha, so index 3 and every fourth after it is an alpha
        // value. Each one above 200 adds 1, and a picture needs at least 301 such pixels.
        for (size_t i = 3; i < p->texture->rgba.size(); i += 4) opaque += p->texture->rgba[i] > 200;
        EXPECT_GT(opaque, 300) << p->name << " is (almost) empty";
    }
}

}  // namespace retention
