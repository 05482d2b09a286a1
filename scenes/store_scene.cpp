#include "scenes/store_scene.hpp"

#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scenes.hpp"
#include "platform/rendering/camera.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/button_key.hpp"
#include "platform/ui/horizontal_layout_group.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_builder.hpp"
#include "runner/audio_manager.hpp"
#include "runner/game_manager.hpp"
#include "scenes/cannon_looks.hpp"
#include "scenes/cannons.hpp"
#include "scenes/coin_icon.hpp"
#include "scenes/runner_sounds.hpp"
#include "scenes/store_looks.hpp"
#include "scenes/ui_pieces.hpp"
#include "store/buy_and_use_card.hpp"
#include "store/card_panel.hpp"
#include "store/cannon_names.hpp"
#include "store/store_manager.hpp"

namespace scenes {

using namespace platform;
using ui::kBottom;
using ui::kCentre;
using ui::kTop;
using ui::kTopLeft;
using ui::kTopRight;

namespace {

// ---- the store's designer values ----
const Color kBackground{0.16f, 0.20f, 0.30f, 1};
const Color kCardColor{0.95f, 0.93f, 0.86f, 1};
const Color kPanelColor{1, 1, 1, 1};
const Color kButtonColor{1.0f, 0.80f, 0.30f, 1};
const Color kInk{0.15f, 0.15f, 0.2f, 1};
const Color kTitle{0.10f, 0.42f, 0.80f, 1};
const Color kPrice{0.55f, 0.40f, 0.05f, 1};
const Color kEquipped{0.15f, 0.55f, 0.20f, 1};
// Laid out for a phone held upright, 720 layout units across the shorter side.
const Vec2 kLayout{720, 1280};
// A card is 220 wide with 20 between cards and 10 at each end of the strip, so the strip
// needs exactly 240 per card: the store's varScrollLength matches what the row lays out. The
// screens show 2.3 (upright) to 6.4 cards, so the last one in view is always cut: more follow.
constexpr float kCardWidth = 220;
constexpr float kCardHeight = 300;
constexpr float kCardSpacing = 20;
constexpr float kStripPadding = 10;
constexpr float kViewHeight = kCardHeight + 20;
constexpr float kArrowWidth = 64;
constexpr float kSideRoom = kArrowWidth + 8 + 16;  // an arrow, its gap and the screen margin

ui::Style storeStyle(Engine& engine) {
    ui::Style style;
    style.panel = kPanelColor;
    style.button = kButtonColor;
    style.ink = kInk;
    style.accent = kTitle;
    style.tap = [&engine] { runner::AudioManager::PlayInScene(engine, runner::kSoundButton); };
    return style;
}

// A hidden text: what the store's logic writes and reads back, not what the player reads.
Text& dataText(Engine& engine, GameObject& parent, std::string name) {
    Text& t = ui::label(engine, parent, std::move(name), {}, "", 10, kInk);
    t.setEnabled(false);
    return t;
}

// The card template: the cannon's name, its picture, the price with a coin or what the
// player has of it, and the buy-and-use button.
GameObject& cardTemplate(Engine& engine, const ui::Style& style) {
    GameObject& card = engine.createTemplate("Card Panel");
    auto& rect = card.addComponent<RectTransform>();
    rect.sizeDelta = {kCardWidth, kCardHeight};
    card.addComponent<Image>().color = kCardColor;
    auto& p = card.addComponent<store::CardPanel>();
    auto& look = card.addComponent<CardLook>();
    p.cannonName = dataText(engine, card, "Cannon Name");
    look.cannonName = p.cannonName;
    look.displayName = ui::label(engine, card, "Display Name", {kTop, {0, -30}, {200, 40}}, "", 26, kInk, true);
    p.cannonImage = ui::element(engine, card, "Cannon Image", {kCentre, {0, 40}, {192, 128}}).addComponent<Image>();
    p.cannonImage->preserveAspect = true;
    GameObject& priceRow = ui::element(engine, card, "Price Row", {kBottom, {0, 100}, {200, 44}});
    look.priceRow = priceRow;
    ui::panel(engine, priceRow, "Coin", {ui::kLeft, {45, 0}, {32, 32}}, Color::white()).getComponent<Image>()->sprite =
        coinIcon();
    p.cannonPrice = ui::label(engine, priceRow, "Cannon Price", {ui::kLeft, {125, 0}, {110, 44}}, "", 32, kPrice, true);
    look.note = ui::label(engine, card, "State Note", {kBottom, {0, 100}, {200, 44}}, "", 28, kEquipped, true);
    // The card is heard through what its press does (a purchase, an equip, the refusal), so
    // its button has no tap of its own; the card's logic is its only listener.
    ui::Style quiet = style;
    quiet.tap = nullptr;
    Button& b = ui::button(engine, card, "Buy And Use", {kBottom, {0, 42}, {190, 60}}, "Buy", nullptr, quiet);
    // The button's first text keeps the store's "Buy" / "Use"; the player reads the second.
    if (Text* t = ui::buttonLabel(b)) t->setEnabled(false);
    look.action = ui::label(engine, b.gameObject(), "Action", {}, "BUY", 30, kInk, true);
    {
        auto* rt = look.action->gameObject().getComponent<RectTransform>();
        rt->anchorMin = Vec2(0);
        rt->anchorMax = Vec2(1);
        rt->sizeDelta = Vec2(-24, 0);
    }
    look.face = b.targetGraphic;
    b.gameObject().addComponent<store::BuyAndUseCard>();
    p.buyAndUseButton = b;
    return card;
}

}  // namespace

void buildStore(Engine& engine) {
    addCannonRecords(engine);
    engine.createObject("AudioManager").addComponent<runner::AudioManager>().sounds = runnerSounds();
    GameObject& camera = engine.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.addComponent<Camera>().backgroundColor = kBackground;
    const ui::Style style = storeStyle(engine);

    GameObject& canvas = ui::uprightCanvas(engine, "StoreCanvas", kLayout);
    auto& storeManager = canvas.addComponent<store::StoreManager>();
    storeManager.timeBetweenDecrement = 0.01f;
    storeManager.varScrollLength = kCardWidth + kCardSpacing;
    // The strip's left edge starts at the view's left edge.
    storeManager.varScrollTransformX = 0;

    // The top row: back, the title, the coins.
    ui::label(engine, canvas, "Title", {kTop, {0, -60}, {250, 80}}, "CANNONS", 52, Color::white(), true);
    Button& back = ui::button(engine, canvas, "Back", {kTopLeft, {100, -60}, {170, 76}}, "BACK",
                              [&engine] { engine.scenes().load(0); }, style);
    back.gameObject().addComponent<ButtonKey>();
    ui::Counter coins = ui::counter(engine, canvas, "Coin Counter", {kTopRight, {-110, -60}, {190, 76}},
                                    Color::white(), style, kPanelColor);
    coins.icon.sprite = coinIcon();
    storeManager.coinCountText = coins.value;
    coins.value.gameObject().setName("Coin Count");

    // The equipped cannon: the store's name text (the panel's first text, hidden), the
    // picture, and the name the player reads; filled from the record on entry.
    const int equippedIndex = runner::GameManager::CANNON_INDEX_CHECK.get();
    const int shown = equippedIndex >= 0 && equippedIndex < runner::GameManager::kCannonCount ? equippedIndex : 0;
    GameObject& equipped = ui::panel(engine, canvas, "Equiped Panel", {kCentre, {0, 150}, {420, 206}}, kPanelColor);
    dataText(engine, equipped, "Equipped Name").text = store::cannonName(shown);
    ui::label(engine, equipped, "Equipped Title", {kTop, {0, -22}, {380, 34}}, "EQUIPPED", 26, kEquipped, true);
    Image& picture = ui::element(engine, equipped, "cannonImage", {kCentre, {0, 4}, {150, 100}}).addComponent<Image>();
    picture.preserveAspect = true;
    picture.sprite = cannonPicture(shown);
    auto& equippedLook = equipped.addComponent<EquippedLook>();
    equippedLook.picture = picture;
    equippedLook.displayName =
        ui::label(engine, equipped, "Equipped Display", {kBottom, {0, 24}, {380, 38}}, cannonDisplayName(shown), 28, kInk, true);
    storeManager.equippedCannonPanel = equipped.ref();

    // The strip along the bottom, in the thumbs' reach, between its two arrows; the store
    // adds the scrolling and lays the cards in "Card Holder".
    GameObject& view = ui::panel(engine, canvas, "Scroll Area", {kBottom, {0, 30 + kViewHeight / 2}, {0, kViewHeight}},
                                 Color{1, 1, 1, 0.15f});
    {
        auto* rt = view.getComponent<RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 0};
        rt->sizeDelta = {-2 * kSideRoom, kViewHeight};
    }
    storeManager.scrollArea = view.ref();
    GameObject& holder = createUiObject(engine, "Card Holder", view, {0, 0}, {0, kCardHeight});
    auto* holderRect = holder.getComponent<RectTransform>();
    holderRect->anchorMin = holderRect->anchorMax = {0, 0.5f};
    holderRect->pivot = {0, 0.5f};
    auto& row = holder.addComponent<HorizontalLayoutGroup>();
    row.padding = {kStripPadding, kStripPadding, 0, 0};
    row.spacing = kCardSpacing;
    storeManager.cardPanelTemplate = cardTemplate(engine, style).ref();
    ui::stripArrows(engine, view, true, "Cards", {kArrowWidth, 120}, kCardWidth + kCardSpacing, style);
    ui::label(engine, canvas, "Strip Hint", {kBottom, {0, 30 + kViewHeight + 28}, {600, 40}},
              std::to_string(runner::GameManager::kCannonCount) + " CANNONS - DRAG OR USE THE ARROWS", 26,
              Color{1, 1, 1, 0.8f}, true);

    // The not-enough-coins dialog, centred over the whole store.
    ui::Dialog notEnough = ui::dialog(engine, canvas, "Not Enough Coins", {520, 300}, "NOT ENOUGH COINS", style);
    ui::label(engine, notEnough.box, "Message", {kCentre, {0, 10}, {460, 50}}, "Play a level to earn more.", 30, kInk, true);
    Ref<store::StoreManager> storeRef = storeManager;
    ui::button(engine, notEnough.box, "Close", {kBottom, {0, 60}, {200, 72}}, "OK", [storeRef] {
        if (auto* s = storeRef.get()) s->CloseNECPanel();
    }, style);
    notEnough.root.setActive(false);
    storeManager.notEnoughCoinsPanel = notEnough.root.ref();
    canvas.addComponent<StoreSounds>().notEnoughCoins = notEnough.root.ref();
}

}  // namespace scenes
