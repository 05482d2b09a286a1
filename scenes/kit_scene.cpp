/*
 * Builds the user interface and object tree of a scene named "Kit", and the kit object that such a
 * scene needs. registerKitScene stores a builder with the engine; each load runs buildKitScene,
 * which reads the configuration for its layout, makes the canvas, then the kit object, the example
 * script with its sound feedback, and last the panels, buttons and dialogs. The panel functions
 * share one KitScreen and hand the widgets they make to panel components as Ref handles. Button
 * handlers keep such handles too, never the KitScreen, which is gone once building ends. Creation
 * order matters throughout: later siblings are drawn over earlier ones, and handlers for dialogs
 * built later go through a holder that is filled afterwards.
 */
#include "scenes/kit_scene.hpp"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/scenes.hpp"
#include "platform/rendering/sprite.hpp"
#include "platform/services/game_services.hpp"
#include "platform/services/services.hpp"
#include "platform/rendering/texture.hpp"
#include "platform/storage/data_files.hpp"
#include "platform/ui/animation_player.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_builder.hpp"
#include "retention/achievements.hpp"
#include "retention/character_selection.hpp"
#include "retention/collectibles.hpp"
#include "retention/currency_manager.hpp"
#include "retention/daily_challenges.hpp"
#include "retention/daily_rewards.hpp"
#include "retention/example_script.hpp"
#include "retention/kit_config.hpp"
#include "retention/player_level.hpp"
#include "retention/retention.hpp"
#include "retention/toast.hpp"
#include "retention/ui/character_selection_panel.hpp"
#include "retention/ui/collectibles_panel.hpp"
#include "retention/ui/currency_purchase.hpp"
#include "retention/ui/currency_quantity.hpp"
#include "retention/ui/daily_challenges_panel.hpp"
#include "retention/ui/daily_rewards_panel.hpp"
#include "retention/ui/player_level_panel.hpp"
#include "retention/ui/player_xp.hpp"
#include "retention/web.hpp"
#include "scenes/kit_scene_feedback.hpp"
#include "scenes/orientation_layout.hpp"
#include "scenes/ui_clips.hpp"
#include "scenes/ui_pieces.hpp"

#ifndef GAME_SCENES_DIR
// Used only when the build does not define its own directory. The value is relative, so the
// configuration is then looked up from the process's working directory.
#define GAME_SCENES_DIR "scenes"
#endif

namespace scenes {

using namespace platform;
using namespace retention;
using ui::kBottom;
using ui::kBottomLeft;
using ui::kCentre;
using ui::kLeft;
using ui::kRight;
using ui::kTop;
using ui::kTopLeft;
using ui::kTopRight;

namespace {

// The kit's screens are laid out for 720 layout units across the screen's shorter side.
const Vec2 kLayoutResolution{720, 1280};
const Color kPanel{0.98f, 0.97f, 0.93f, 1};
const Color kInk{0.16f, 0.17f, 0.24f, 1};
const Color kAccent{0.85f, 0.32f, 0.30f, 1};
const Color kButton{1.0f, 0.80f, 0.30f, 1};
// challengesPanel also takes the red, green and blue of this colour for each row's cover, so the
// cover matches the row when its alpha rises.
const Color kRowColor{1, 1, 1, 0.95f};
// The strip along the bottom edge where toasts slide in: nothing the player needs lies there.
constexpr float kToastBand = 84;

// Widgets built with this style share one tap handler. It looks for the KitSceneFeedback when the
// tap happens, so a style can be made before that component exists, and in a scene without one the
// tap is simply silent. The handler holds the engine by reference, so the engine must outlive
// every widget that has the style.
ui::Style kitStyle(Engine& e) {
    ui::Style style;
    style.panel = kPanel;
    style.button = kButton;
    style.ink = kInk;
    style.accent = kAccent;
    style.buttonFontSize = 26;
    style.tap = [&e] { KitSceneFeedback::playInScene(e, KitSound::Tap); };
    return style;
}

Image& picture(Engine& e, GameObject& parent, std::string name, const ui::Place& place) {
    return ui::element(e, parent, std::move(name), place).addComponent<Image>();
}

Slider& bar(Engine& e, GameObject& parent, std::string name, const ui::Place& place) {
    return ui::element(e, parent, std::move(name), place).addComponent<Slider>();
}

// A tappable card: a picture that is its own button, with no label of its own.
Button& cardButton(Engine& e, GameObject& parent, std::string name, const ui::Place& place, Color color) {
    GameObject& g = ui::element(e, parent, std::move(name), place);
    auto& image = g.addComponent<Image>();
    image.color = color;
    auto& b = g.addComponent<Button>();
    // The button tints or changes this graphic when pressed, so the Image has to be added to the
    // object before the button can refer to it.
    b.targetGraphic = Ref<Image>(image);
    return b;
}

// A rectangle that shows only what lies inside it (a scroll view that does not scroll).
GameObject& window(Engine& e, GameObject& parent, std::string name, const ui::Place& place) {
    GameObject& w = ui::element(e, parent, std::move(name), place);
    auto& clip = w.addComponent<ScrollRect>();
    clip.horizontal = false;
    clip.vertical = false;
    return w;
}

// The background: a soft vertical gradient with a few faint rings, drawn once.
std::shared_ptr<const Sprite> backgroundSprite() {
    // The lambda runs on the first call only. Later builds of the scene, such as the one after
    // "New day", get the same shared sprite, so it must stay unchanged by its users.
    static const std::shared_ptr<const Sprite> sprite = [] {
        constexpr int w = 90, h = 160;
        Texture t = makeSolidTexture("KitBackground", w, h, Color::white());
        const Color topColor{0.36f, 0.55f, 0.80f, 1}, bottomColor{0.55f, 0.78f, 0.80f, 1};
        const struct { float x, y, r; } rings[] = {{18, 30, 22}, {75, 62, 30}, {30, 120, 26}, {70, 140, 14}};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Dividing by h - 1 instead of h makes the ends exact: y 0 gives f = 0 and
                // topColor, y 159 gives f = 1 and bottomColor.
                const float f = float(y) / float(h - 1);
                Color c{topColor.r + (bottomColor.r - topColor.r) * f, topColor.g + (bottomColor.g - topColor.g) * f,
                        topColor.b + (bottomColor.b - topColor.b) * f, 1};
                for (const auto& ring : rings) {
                    const float dx = float(x) - ring.x, dy = float(y) - ring.y;
                    // The distance to the ring's line, not to its centre: the distance from the
                    // centre less the radius, without its sign, so both sides of the line fade
                    // alike.
                    const float d = std::abs(std::sqrt(dx * dx + dy * dy) - ring.r);
                    if (d < 2.5f) {
                        // Mixes in at most 8% white on the line, falling to none 2.5 pixels away.
                        // Pixel (40, 30) lies exactly 22 from the centre (18, 30), so d = 0 and k
                        // = 0.08; its red of about 0.396 becomes 0.396 + 0.604 * 0.08, about
                        // 0.444. Where rings cross, each lightens the result of the one before,
                        // and mixing towards 1 can never exceed 1.
                        const float k = 0.08f * (1 - d / 2.5f);
                        c = Color{c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, 1};
                    }
                }
                setTexturePixel(t, x, y, c);
            }
        auto s = std::make_shared<Sprite>();
        s->name = "KitBackground";
        // The pixels are moved into a shared constant texture, so t must not be used after this
        // line.
        s->texture = std::make_shared<const Texture>(std::move(t));
        return std::shared_ptr<const Sprite>(s);
    }();
    return sprite;
}

// The toast strip: anchored to the bottom of its parent, stretched across it, as high as the
// band the example keeps free for it.
GameObject& toastTemplate(Engine& e) {
    GameObject& t = e.createTemplate("ToastPanel");
    auto& rt = t.addComponent<RectTransform>();
    // The anchors span the parent's width, so the x of sizeDelta is an addition to that width and
    // 0 means exactly as wide. The height is fixed: 84 - 8 = 76 units, which leaves 8 units of the
    // band free above the strip.
    rt.anchorMin = Vec2(0, 0);
    rt.anchorMax = Vec2(1, 0);
    rt.pivot = Vec2(0.5f, 0);
    rt.sizeDelta = Vec2(0, kToastBand - 8);
    t.addComponent<Image>().color = Color{0.12f, 0.13f, 0.18f, 0.92f};
    GameObject& text = createUiObject(e, "Text", t, Vec2(0), Vec2(-24, 0));
    auto* trt = text.getComponent<RectTransform>();
    // Once the anchors cover the whole strip, the size of -24 given at creation means 24 units
    // narrower than the strip, a margin of 12 on each side.
    trt->anchorMin = Vec2(0);
    trt->anchorMax = Vec2(1);
    Text& label = addText(text, "", 28);
    label.color = Color::white();
    // Messages vary in length and the strip is one line high, so a long text gets smaller instead
    // of running out of it.
    label.shrinkToFit = true;
    return t;
}

// The purchase panel: a titled box over a dimmed screen. The box carries the panel (it grows
// in and shrinks away with everything in it); its first child is the dimmed backdrop, which
// takes the taps meant for what lies behind, then the box's face.
GameObject& purchaseTemplate(Engine& e) {
    const ui::Style style = kitStyle(e);
    const Vec2 size{660, 470};
    GameObject& p = e.createTemplate("CurrencyPurchasePanel");
    auto& rt = p.addComponent<RectTransform>();
    rt.sizeDelta = size;
    // A child of the box is placed relative to the box, not to the screen, so it is made far
    // larger than the 660 by 470 panel to reach past the screen's edges. It must stay the first
    // child, or it would darken the panel's own contents.
    GameObject& backdrop = ui::panel(e, p, "Backdrop", {kCentre, Vec2(0), Vec2(8000)}, Color{0, 0, 0, 0.55f});
    // The button has no handler: it is there only to receive taps. Without a transition the dimmed
    // area does not flash when it is touched.
    backdrop.addComponent<Button>().transition = Button::Transition::None;
    GameObject& face = ui::fullScreen(e, p, "Face");
    face.addComponent<Image>().color = kPanel;
    auto& purchase = p.addComponent<CurrencyPurchase>();
    // The panel's height less the 90 units taken by its title: 470 - 90 = 380. It follows from
    // size, so changing the box's height needs no second edit here.
    purchase.heightWithoutHeader = size.y - 90;
    purchase.titleText = Ref<Text>(ui::label(e, p, "Title", {kTop, {0, -40}, {480, 60}}, "", 44, kAccent, true));
    // What the player holds of each paying currency, under the title.
    for (int j = 0; j < 2; ++j) {
        // The two slots sit at x -140 and 140; at 240 wide they leave a gap of 40 between them.
        // Both are switched off below, so an empty slot does not show before the panel has
        // something to put in it.
        GameObject& slot = ui::panel(e, p, "Holding" + std::to_string(j), {kTop, {-140.0f + 280.0f * float(j), -112}, {240, 56}},
                                     Color{0.92f, 0.90f, 0.84f, 1});
        PendingQuanity q;
        q.qtPanel = slot.ref();
        q.currencyImage = Ref<Image>(picture(e, slot, "Image", {kLeft, {34, 0}, {44, 44}}));
        q.currencyQt = Ref<Text>(ui::label(e, slot, "Quantity", {kCentre, {24, 0}, {160, 50}}, "0", 30, kInk, true));
        slot.setActive(false);
        purchase.pendingQuantities.push_back(q);
    }
    for (int i = 0; i < 3; ++i) {
        // Options are centred at x -210, 0 and 210; at 190 wide they stand 20 apart and fill 610
        // of the panel's 660 units. The button gets an empty handler and an empty label here; its
        // pictures and texts are children that the panel reaches through the SinglePanel entry.
        Button& b = ui::button(e, p, "Option" + std::to_string(i), {kBottom, {-210.0f + 210.0f * float(i), 140}, {190, 230}},
                               "", {}, style);
        SinglePanel option;
        option.buyButton = Ref<Button>(b);
        option.currencyBuyImage = Ref<Image>(picture(e, b.gameObject(), "BuyImage", {kCentre, {0, 55}, {96, 96}}));
        option.currencyBuyQuantityText =
            Ref<Text>(ui::label(e, b.gameObject(), "BuyQuantity", {kCentre, {0, -15}, {170, 40}}, "", 32, kInk, true));
        option.currencySpendImage = Ref<Image>(picture(e, b.gameObject(), "SpendImage", {kCentre, {-50, -75}, {40, 40}}));
        option.currencySpendQuantityText =
            Ref<Text>(ui::label(e, b.gameObject(), "SpendQuantity", {kCentre, {20, -75}, {110, 40}}, "", 28, kInk, true));
        purchase.optionPanels.push_back(option);
    }
    Ref<CurrencyPurchase> self(purchase);
    ui::button(e, p, "Close", {kTopRight, {-40, -40}, {56, 56}}, "X", [self] {
        if (CurrencyPurchase* c = self.get()) c->Close();
    }, style, 30);
    return p;
}

}  // namespace

std::filesystem::path defaultKitConfigFile() { return std::filesystem::path(GAME_SCENES_DIR) / "retention_kit.json"; }

// Creates a root object with one child per service. The services find their owner through the
// `retention` handle set on them below. The function relies on nothing from the demonstration
// scene, so the caller can use it in a scene that has no canvas pieces from this code.
Retention& createKitObject(Engine& e, const std::filesystem::path& configFile) {
    GameObject& kitObject = e.createObject("Retention");
    auto& kit = kitObject.addComponent<Retention>();
    kit.configFile = configFile;
    Ref<Retention> ref(kit);
    // The order is fixed: the numbers used below are positions in this list, so a new name belongs
    // at the end unless every index is changed with it. Position 7, "Constants", gets no component
    // here.
    const char* names[] = {"DailyRewards", "PlayerLevel",  "CurrencyManager",    "Toast",        "Web",
                           "Achievements", "DailyChallenges", "Constants", "CharacterSelection", "Collectibles"};
    std::vector<GameObject*> child;
    for (const char* n : names) child.push_back(&e.createObject(n, &kitObject));
    // DailyRewards, PlayerLevel, Achievements, DailyChallenges, CharacterSelection and
    // Collectibles. They are switched off before their components are attached, and nothing in
    // this function switches them on again. KitSceneFeedback therefore checks that a service's
    // instance exists before it subscribes to it.
    for (int switched : {0, 1, 5, 6, 8, 9}) child[size_t(switched)]->setActive(false);
    child[0]->addComponent<DailyRewards>().retention = ref;
    child[1]->addComponent<PlayerLevel>().retention = ref;
    auto& currencies = child[2]->addComponent<CurrencyManager>();
    currencies.retention = ref;
    currencies.buyPanelTemplate = purchaseTemplate(e).ref();
    auto& toast = child[3]->addComponent<Toast>();
    toast.retention = ref;
    toast.toastPanelTemplate = toastTemplate(e).ref();
    // The one service component here that is given no `retention` handle.
    child[4]->addComponent<Web>();
    child[5]->addComponent<Achievements>().retention = ref;
    child[6]->addComponent<DailyChallenges>().retention = ref;
    child[8]->addComponent<retention::CharacterSelection>().retention = ref;
    child[9]->addComponent<retention::Collectibles>().retention = ref;
    return kit;
}

namespace {

// What the panel functions need in common. It lives on the stack of buildKitScene and holds
// references, so a handler that outlasts the build must capture a Ref instead of this struct.
// `upright` is sampled once: it picks the first placement, while `layout` is given both placements
// for the pieces that differ.
struct KitScreen {
    Engine& e;
    const ui::Style style;
    GameObject& canvas;
    OrientationLayout& layout;
    const bool upright;
};

// The currency counters (top left) and the level badge (top right).
void topBar(KitScreen& s, const KitSettings& settings) {
    // The left edge of the next counter. A counter is 190 wide and placed by its centre, hence x +
    // 95: the first spans 20 to 210, the second 220 to 410. On a screen 720 units wide the level
    // badge begins at 720 - 130 - 115 = 475.
    float x = 20;
    for (const IGCurrency& c : settings.currency.currencies) {
        // Currencies marked iap get no counter and leave no gap, since x moves on only for those
        // shown.
        if (c.iap) continue;
        ui::Counter counter = ui::counter(s.e, s.canvas, "Counter " + c.id, {kTopLeft, {x + 95, -50}, {190, 64}},
                                          Color::white(), s.style);
        // The counter component finds its icon and its number by these names.
        counter.icon.gameObject().setName("Image");
        counter.value.gameObject().setName("Quantity");
        counter.box.addComponent<CurrencyQuantity>().currencyId = c.id;
        x += 200;
    }
    GameObject& badge = ui::panel(s.e, s.canvas, "PlayerLevel", {kTopRight, {-130, -52}, {230, 72}}, Color{1, 1, 1, 0.9f});
    ui::label(s.e, badge, "PlayerLevel", {kTop, {0, -22}, {210, 36}}, "Level 1", 30, kInk, true);
    bar(s.e, badge, "Slider", {kBottom, {0, 16}, {200, 14}});
    // The component is handed no reference to the label or the slider made above, so do not rename
    // those children without checking how it reaches them.
    badge.addComponent<UI::PlayerLevel>();
}

// Today's three challenges: the screen's main panel, between the top bar and the buttons.
GameObject& challengesPanel(KitScreen& s) {
    // Centred in the room the top bar (82 units) and the button bar leave.
    const ui::Place upright{kCentre, {0, 150}, {680, 380}}, sideways{kCentre, {0, 70}, {680, 380}};
    const ui::Place& place = s.upright ? upright : sideways;
    GameObject& panel = ui::titledPanel(s.e, s.canvas, "DailyChallenges", place, "Daily challenges", s.style, 40);
    // The panel is created at the place that suits the current shape, and the layout gets both, so
    // the two must describe the same piece.
    s.layout.add(*panel.getComponent<RectTransform>(), upright, sideways);
    auto& challengePanel = panel.addComponent<UI::DailyChallenges>();
    // The panel is 380 high. This area is centred 220 below its top and is 300 high, so it runs
    // from 70 to 370 and leaves 10 units at the bottom.
    GameObject& rows = ui::element(s.e, panel, "Rows", {kTop, {0, -220}, {660, 300}});  // below the title
    for (int i = 0; i < 3; ++i) {
        // Row centres lie 48, 148 and 248 below the top of the area. At 92 high the rows are 8
        // apart, and the last ends at 294, inside the 300 available.
        GameObject& row = ui::panel(s.e, rows, "Row" + std::to_string(i), {kTop, {0, -48.0f - 100.0f * float(i)}, {660, 92}},
                                    kRowColor);
        UI::DailyChallenges::UI r;
        r.row = row.ref();
        r.challengeNameText = Ref<Text>(ui::label(s.e, row, "Name", {kLeft, {200, 22}, {380, 34}}, "", 26, kInk, true));
        r.challengeNameText->alignment = Text::Align::Left;
        r.challengeProgressSlider = Ref<Slider>(bar(s.e, row, "Progress", {kLeft, {170, -8}, {320, 14}}));
        r.challengeProgressText = Ref<Text>(ui::label(s.e, row, "ProgressText", {kLeft, {380, -8}, {90, 28}}, "", 22, kInk, true));
        r.challengeRewardImage = Ref<Image>(picture(s.e, row, "RewardImage", {kRight, {-150, 16}, {40, 40}}));
        r.challengeRewardAmount = Ref<Text>(ui::label(s.e, row, "RewardAmount", {kRight, {-95, 16}, {70, 34}}, "", 26, kInk, true));
        r.challengeRewardAmount->alignment = Text::Align::Left;
        // The done mark, the Skip button and the "Skipped" label share one spot, so only one of
        // them can be legible at a time. All are created active; their handles go into r, through
        // which the panel can switch them.
        r.challengeDoneImage = Ref<Image>(picture(s.e, row, "Done", {kRight, {-60, -24}, {100, 30}}));
        r.challengeDoneImage->color = Color{0.25f, 0.70f, 0.35f, 1};
        ui::label(s.e, r.challengeDoneImage->gameObject(), "DoneText", {kCentre, Vec2(0), {96, 28}}, "DONE", 22, Color::white(), true);
        r.challengeSkipButton = Ref<Button>(ui::button(s.e, row, "Skip", {kRight, {-60, -24}, {100, 34}}, "Skip", {}, s.style, 22));
        r.skipped = ui::label(s.e, row, "Skipped", {kRight, {-60, -24}, {100, 30}}, "Skipped", 22, kAccent, true).gameObject().ref();
        // Made last so that it lies over everything else in the row, and with alpha 0 so that the
        // row is visible at first.
        Image& cover = picture(s.e, row, "Cover", {kCentre, Vec2(0), {660, 92}});
        cover.color = Color{kRowColor.r, kRowColor.g, kRowColor.b, 0};
        r.hidePanel = Ref<Image>(cover);
        // Entries are appended in row order, so ui[0] is the top row.
        challengePanel.ui.push_back(r);
    }
    return panel;
}

// The characters, one card at a time, in a dialog.
GameObject& charactersDialog(KitScreen& s, KitSceneFeedback& feedback) {
    ui::Dialog d = ui::dialog(s.e, s.canvas, "CharacterPanel", {600, 560}, "Characters", s.style);
    GameObject& view = window(s.e, d.box, "CardWindow", {kCentre, {0, 10}, {560, 360}});
    GameObject& strip = ui::element(s.e, view, "Cards", {kCentre, Vec2(0), {560, 360}});
    // An ordinary child of the strip that also serves as the model for the cards. Its picture,
    // currency, price and name are not passed on one by one, so their names are part of what the
    // panel component has to work with.
    Button& card = cardButton(s.e, strip, "Card", {kCentre, Vec2(0), {300, 340}}, Color{1, 1, 1, 1});
    picture(s.e, card.gameObject(), "Picture", {kCentre, {0, 60}, {180, 180}});
    picture(s.e, card.gameObject(), "Currency", {kCentre, {-45, -75}, {40, 40}});
    ui::label(s.e, card.gameObject(), "Price", {kCentre, {25, -75}, {110, 40}}, "", 30, kInk, true);
    ui::label(s.e, card.gameObject(), "Name", {kCentre, {0, -130}, {280, 40}}, "", 32, kInk, true);
    auto& characterPanel = d.root.addComponent<UI::CharacterSelection>();
    characterPanel.singlePanelTemplate = card.gameObject().ref();
    characterPanel.charactersPanel = Ref<RectTransform>(strip.getComponent<RectTransform>());
    // Joins this dialog to KitSceneFeedback::update, which writes "Equipped: ..." here whenever
    // the equipped character's id changes. Until this handle is set, update returns at once.
    feedback.equippedText = Ref<Text>(ui::label(s.e, d.box, "Equipped", {kBottom, {0, 100}, {400, 34}}, "", 26, kInk, true));
    Ref<UI::CharacterSelection> cp(characterPanel);
    ui::button(s.e, d.box, "Previous", {kBottomLeft, {70, 45}, {90, 56}}, "<", [cp] { if (cp) cp->Previous(); }, s.style, 32);
    ui::button(s.e, d.box, "Next", {ui::kBottomRight, {-70, 45}, {90, 56}}, ">", [cp] { if (cp) cp->Next(); }, s.style, 32);
    Ref<GameObject> root = d.root.ref();
    // Closing only hides the dialog, so the "Characters" button can show the same object again.
    ui::button(s.e, d.box, "Close", {kBottom, {0, 45}, {200, 56}}, "Close", [root] { if (root) root->setActive(false); }, s.style);
    d.root.setActive(false);
    return d.root;
}

// The collectibles: the big card, its name and badge, and the strip of every card below it
// (slid out of its window while a new card is shown alone).
GameObject& collectiblesDialog(KitScreen& s) {
    ui::Dialog d = ui::dialog(s.e, s.canvas, "CollectiblesPanel", {560, 680}, "Collectibles", s.style);
    // Takes the dialog's first child to be its title and checks both the child and its Text before
    // touching them. The smaller size makes room for the buttons added below: List and Close each
    // end 130 units from their side, which leaves 300 of the 560 for the title.
    if (GameObject* title = d.box.transform().child(0))
        if (auto* t = title->getComponent<Text>()) t->fontSize = 40;
    GameObject& bigCard = ui::panel(s.e, d.box, "Card", {kCentre, Vec2(0), {130, 160}}, Color::white());
    GameObject& unlockedBadge = ui::panel(s.e, bigCard, "Unlocked", {kTopRight, {20, 0}, {110, 30}}, Color{0.25f, 0.70f, 0.35f, 1});
    ui::label(s.e, unlockedBadge, "UnlockedText", {kCentre, Vec2(0), {104, 28}}, "Unlocked", 20, Color::white(), true);
    // A child of the card, so it moves and scales with it. At 100 below the centre it sits under
    // the card, whose lower edge is at 80.
    Text& cardName = ui::label(s.e, bigCard, "CardName", {kCentre, {0, -100}, {360, 36}}, "", 30, kInk, true);
    GameObject& stripWindow = window(s.e, d.box, "StripWindow", {kBottom, {0, 85}, {540, 150}});
    ui::Strip strip = ui::scrollStrip(s.e, stripWindow, "AllCards", {kBottom, {0, 75}, {540, 150}}, true,
                                      Color{0.90f, 0.89f, 0.84f, 1});
    auto* stripRect = strip.view.getComponent<RectTransform>();
    stripRect->pivot = Vec2(0.5f, 0);  // along the window's bottom edge: y 0 in, minus its height out
    // Moving the pivot without this would shift the strip. Its centre was at y 75 with a height of
    // 150, so its lower edge is at 75 - 75 = 0, and the same place measured from the new pivot is
    // y 0.
    stripRect->anchoredPosition = Vec2(0);
    // The model for the cards in the list. It sits inside the scrolled content, where its copies
    // belong too.
    Button& listCard = cardButton(s.e, strip.content.gameObject(), "ListCard", {kLeft, Vec2(0), {100, 130}}, Color::white());
    picture(s.e, listCard.gameObject(), "Picture", {kCentre, {0, 15}, {80, 80}});
    ui::label(s.e, listCard.gameObject(), "Name", {kCentre, {0, -50}, {96, 26}}, "", 20, kInk, true);
    auto& collectiblesUi = d.root.addComponent<UI::Collectibles>();
    collectiblesUi.cardImage = Ref<Image>(bigCard.getComponent<Image>());
    collectiblesUi.cardT = Ref<RectTransform>(bigCard.getComponent<RectTransform>());
    collectiblesUi.unlocked = unlockedBadge.ref();
    collectiblesUi.cardName = Ref<Text>(cardName);
    collectiblesUi.allCardsPanel = Ref<RectTransform>(stripRect);
    collectiblesUi.scrollContent = Ref<RectTransform>(strip.content);
    collectiblesUi.scrollCardTemplate = listCard.gameObject().ref();
    Ref<UI::Collectibles> cu(collectiblesUi);
    ui::button(s.e, d.box, "List", {kTopLeft, {75, -38}, {110, 48}}, "List", [cu] { if (cu) cu->ToggleList(); }, s.style, 24);
    // Goes through the component rather than just hiding the root as the character dialog does, so
    // the panel can take part in its own closing.
    ui::button(s.e, d.box, "Close", {kTopRight, {-75, -38}, {110, 48}}, "Close", [cu] { if (cu) cu->Close(); }, s.style, 24);
    d.root.setActive(false);
    return d.root;
}

// The XP result, opened by a level-up.
GameObject& xpDialog(KitScreen& s) {
    ui::Dialog d = ui::dialog(s.e, s.canvas, "PlayerXpPanel", {480, 400}, "Level up!", s.style);
    auto& xpUi = d.root.addComponent<PlayerXP>();
    xpUi.playerLevelText = Ref<Text>(ui::label(s.e, d.box, "Level", {kTop, {0, -100}, {420, 50}}, "", 40, kInk, true));
    xpUi.totalXPText = Ref<Text>(ui::label(s.e, d.box, "Total", {kCentre, {-100, 15}, {180, 36}}, "", 26, kInk, true));
    xpUi.maxXPText = Ref<Text>(ui::label(s.e, d.box, "Max", {kCentre, {100, 15}, {180, 36}}, "", 26, kInk, true));
    xpUi.xpSlider = Ref<Slider>(bar(s.e, d.box, "Bar", {kCentre, {0, -15}, {400, 18}}));
    // The gain rises 60 units as it fades: it starts low enough to stay clear of the bar.
    Text& gained = ui::label(s.e, d.box, "Gained", {kCentre, {0, -105}, {200, 40}}, "", 32, kAccent, true);
    // The rise ends with the label's centre at -105 + 60 = -45 and its top edge at -25, one unit
    // under the bar's lower edge at -15 - 9 = -24. A taller label or a thicker bar needs a lower
    // start.
    gained.gameObject().addComponent<AnimationPlayer>();
    xpUi.xpGainedText = Ref<Text>(gained);
    xpUi.levelUpTag = ui::label(s.e, d.box, "LevelUp", {kCentre, {0, 55}, {300, 30}}, "New level reached", 26, kAccent, true)
                          .gameObject()
                          .ref();
    // Starts hidden; the object handle, not the Text, is stored so that the whole tag can be
    // switched on.
    xpUi.levelUpTag->setActive(false);
    Ref<GameObject> root = d.root.ref();
    ui::button(s.e, d.box, "Close", {kBottom, {0, 45}, {180, 56}}, "Close", [root] { if (root) root->setActive(false); }, s.style);
    d.root.setActive(false);
    return d.root;
}

// The day's reward, opened when a reward is rolled; Claim pays it and removes the dialog.
GameObject& rewardDialog(KitScreen& s) {
    ui::Dialog d = ui::dialog(s.e, s.canvas, "DailyRewardPanel", {480, 440}, "Daily reward", s.style);
    auto& rewardUi = d.root.addComponent<UI::DailyRewards>();
    rewardUi.dayText = Ref<Text>(ui::label(s.e, d.box, "Day", {kTop, {0, -110}, {420, 44}}, "", 34, kInk, true));
    rewardUi.rewardImage = Ref<Image>(picture(s.e, d.box, "RewardImage", {kCentre, {0, 10}, {140, 140}}));
    rewardUi.qtyText = Ref<Text>(ui::label(s.e, d.box, "Quantity", {kCentre, {0, -90}, {420, 44}}, "", 34, kInk, true));
    Ref<UI::DailyRewards> ru(rewardUi);
    // Once the dialog has been removed the handle is empty, so a late call does nothing.
    ui::button(s.e, d.box, "Claim", {kBottom, {0, 45}, {200, 60}}, "Claim", [ru] { if (ru) ru->Claim(); }, s.style, 30);
    d.root.setActive(false);
    return d.root;
}

// The example's buttons above the toast band: rows of three upright, rows of six sideways.
// `characters` is filled in once the dialog exists: dialogs come last, drawn over the rest.
void buttonBar(KitScreen& s, ExampleScript& example, const KitSettings& settings, KitSceneFeedback& feedback,
               const std::shared_ptr<Ref<GameObject>>& characters) {
    // The first currency in configuration order that is not marked iap. The first two buttons act
    // on it and show it in their labels; it stays empty if the configuration offers none.
    std::string firstCurrency;
    for (const IGCurrency& c : settings.currency.currencies)
        if (!c.iap && firstCurrency.empty()) firstCurrency = c.id;
    // The label falls back to the id when the currency has no display name.
    std::string firstName = firstCurrency;
    for (const IGCurrency& c : settings.currency.currencies)
        if (c.id == firstCurrency && !c.name.empty()) firstName = c.name;
    Ref<ExampleScript> ex(example);
    Ref<KitSceneFeedback> fb(feedback);
    struct B {
        std::string name, text;
        std::function<void()> fn;
    };
    // Position in this list decides position on screen, left to right and top to bottom. The
    // handlers own what they use: handles, a copy of the currency id, and the shared holder
    // `characters`, which is read at the tap and not now, when it is still empty.
    const std::vector<B> buttons = {
        {"AddCurrency", "+20 " + firstName, [ex, firstCurrency] { if (ex) ex->AddCurrency(firstCurrency); }},
        {"BuyCurrency", "Buy " + firstName, [ex, firstCurrency] { if (ex) ex->ShowCurrencyPanel(firstCurrency); }},
        {"Jump", "Jump", [ex] { if (ex) ex->DailyChallengeAction("jump"); }},
        {"Coin", "Coin", [ex] { if (ex) ex->DailyChallengeAction("coin"); }},
        {"AddXp", "+50 XP", [ex] { if (ex) ex->AddXp(50); }},
        {"Die", "Die", [ex] { if (ex) ex->Die(); }},
        {"Collect", "Collect", [ex] { if (ex) ex->SendCollectibleAction("play"); }},
        {"Cards", "Cards", [ex] { if (ex) ex->ShowCollectibles(); }},
        {"Characters", "Characters", [characters] { if (GameObject* d = characters->get()) d->setActive(true); }},
        {"NewDay", "New day", [fb] { if (fb) fb->newDay(); }},
        {"Achievements", "Achievements", [ex] { if (ex) ex->ServiceAchievements(); }},
    };
    for (size_t i = 0; i < buttons.size(); ++i) {
        // Rows count upwards from the toast band, so the first buttons get the highest row.
        // "Achievements", i = 10, gets column 1, row 0: x = 0, y = 84 + 40 = 124, and at 64 high
        // its lower edge is at 92, clear of the band. The formula has room for 12 buttons; a
        // thirteenth would get row -1 and land in the band.
        const int column = int(i % 3), row = 3 - int(i / 3);
        const ui::Place upright{kBottom, {-228.0f + 228.0f * float(column), kToastBand + 40 + 76.0f * float(row)}, {216, 64}};
        const int wideColumn = int(i % 6), wideRow = 1 - int(i / 6);
        // The same button sideways has column 4, row 0: x = -515 + 824 = 309 and y = 122, with its
        // lower edge again at 92. Twelve is the limit here too, two rows of six.
        const ui::Place sideways{kBottom, {-515.0f + 206.0f * float(wideColumn), kToastBand + 38 + 72.0f * float(wideRow)}, {196, 60}};
        Button& b = ui::button(s.e, s.canvas, buttons[i].name, s.upright ? upright : sideways, buttons[i].text, buttons[i].fn,
                               s.style);
        s.layout.add(*b.gameObject().getComponent<RectTransform>(), upright, sideways);
    }
}

// Runs on every load of the scene and builds everything anew. The order of the calls is also the
// drawing order on the canvas: background, top bar, challenges, buttons, dialogs.
void buildKitScene(Engine& e, const std::filesystem::path& configFile) {
    // The layout follows the configuration (a refused one gives an empty layout: the kit logs why).
    KitSettings settings;
    // These settings serve only the layout and the example's achievement id. The kit object is
    // given the file's path and reads it for itself.
    loadKitConfig(configFile, settings);

    GameObject& canvas = createCanvas(e, "Canvas");
    auto* c = canvas.getComponent<Canvas>();
    c->referenceResolution = kLayoutResolution;
    c->matchShorterSide = true;
    ui::fullScreen(e, canvas, "Background").addComponent<Image>().sprite = backgroundSprite();
    // The orientation test is strict, so a square screen counts as sideways.
    KitScreen s{e, kitStyle(e), canvas, canvas.addComponent<OrientationLayout>(), e.screen().height > e.screen().width};

    // The kit object outlives scene loads, while this line makes a new one on every build.
    // KitSceneFeedback::restartKit therefore destroys the old one, waits a frame and resets the
    // kit's statics before it loads "Kit" again.
    createKitObject(e, configFile);
    GameObject& exampleObject = e.createObject("ExampleScript");
    auto& example = exampleObject.addComponent<ExampleScript>();
    example.dieAchievementId = settings.exampleDieAchievementId;
    auto& feedback = exampleObject.addComponent<KitSceneFeedback>();

    topBar(s, settings);
    challengesPanel(s);
    auto characters = std::make_shared<Ref<GameObject>>();
    // The button bar must be built before the dialogs to lie beneath them, yet one of its buttons
    // opens a dialog. The shared holder solves this: the handler keeps it alive, and it receives
    // the dialog's handle straight after this call.
    buttonBar(s, example, settings, feedback, characters);
    *characters = charactersDialog(s, feedback).ref();
    // The example script opens these three dialogs through its own handles, so its buttons could
    // be wired before the dialogs existed.
    example.collectiblesPanel = collectiblesDialog(s).ref();
    example.playerXpPanel = xpDialog(s).ref();
    example.dailyRewardPanel = rewardDialog(s).ref();
}

}  // namespace

// The path is copied into the builder because that runs later and again on each load, when the
// caller's argument may be gone. The name "Kit" must match the one restartKit loads. The UI clips
// are registered first, before any scene object can ask for them.
void registerKitScene(Engine& engine, const std::filesystem::path& configFile) {
    registerUiClips();
    engine.scenes().add("Kit", [configFile](Engine& e) { buildKitScene(e, configFile); });
}

}  // namespace scenes
