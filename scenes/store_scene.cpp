#include "scenes/store_scene.hpp"

#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scenes.hpp"
#include "platform/rendering/camera.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/horizontal_layout_group.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_builder.hpp"
#include "scenes/cannons.hpp"
#include "store/buy_and_use_card.hpp"
#include "store/card_panel.hpp"
#include "store/store_manager.hpp"

namespace scenes {

using namespace platform;

namespace {

// ---- the store's designer values ----
const Color kBackground{0.16f, 0.20f, 0.30f, 1};
const Color kCardColor{0.95f, 0.93f, 0.86f, 1};
const Color kPanelColor{1, 1, 1, 0.9f};
const Color kButtonColor{1.0f, 0.80f, 0.30f, 1};
const Color kInk{0.15f, 0.15f, 0.2f, 1};
// A card is 280 wide with 20 between cards and 10 at each end of the strip, so the strip
// needs exactly 300 per card: the store's varScrollLength matches what the row lays out.
constexpr float kCardWidth = 280;
constexpr float kCardHeight = 330;
constexpr float kCardSpacing = 20;
constexpr float kStripPadding = 10;
constexpr float kViewWidth = 1200;
constexpr float kViewHeight = 360;

Text& label(Engine& engine, GameObject& parent, std::string name, Vec2 at, Vec2 size, std::string text,
            float fontSize, Color color = kInk) {
    Text& t = addText(createUiObject(engine, std::move(name), parent, at, size), std::move(text), fontSize);
    t.color = color;
    return t;
}

GameObject& panel(Engine& engine, GameObject& parent, std::string name, Vec2 at, Vec2 size, Color color) {
    GameObject& p = createUiObject(engine, std::move(name), parent, at, size);
    p.addComponent<Image>().color = color;
    return p;
}

Button& button(Engine& engine, GameObject& parent, std::string name, Vec2 at, Vec2 size, std::string text,
               std::function<void()> onClick) {
    Button& b = createButton(engine, std::move(name), parent, at, size, std::move(text));
    if (auto* img = b.targetGraphic.get()) img->color = kButtonColor;
    if (onClick) b.onClick.addListener(std::move(onClick));
    return b;
}

// The card template: name, picture, price and the buy-and-use button.
GameObject& cardTemplate(Engine& engine) {
    GameObject& card = engine.createTemplate("Card Panel");
    auto& rect = card.addComponent<RectTransform>();
    rect.sizeDelta = {kCardWidth, kCardHeight};
    card.addComponent<Image>().color = kCardColor;
    auto& p = card.addComponent<store::CardPanel>();
    p.cannonName = label(engine, card, "Cannon Name", {0, 135}, {260, 40}, "", 26);
    p.cannonImage = createUiObject(engine, "Cannon Image", card, {0, 30}, {192, 128}).addComponent<Image>();
    p.cannonImage->preserveAspect = true;
    p.cannonPrice = label(engine, card, "Cannon Price", {0, -70}, {260, 40}, "", 30, Color{0.55f, 0.40f, 0.05f, 1});
    Button& b = button(engine, card, "Buy And Use", {0, -125}, {200, 56}, "Buy", nullptr);
    b.gameObject().addComponent<store::BuyAndUseCard>();
    p.buyAndUseButton = b;
    return card;
}

}  // namespace

void buildStore(Engine& engine) {
    addCannonRecords(engine);
    GameObject& camera = engine.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.addComponent<Camera>().backgroundColor = kBackground;

    GameObject& canvas = createCanvas(engine, "StoreCanvas");
    auto& storeManager = canvas.addComponent<store::StoreManager>();
    storeManager.timeBetweenDecrement = 0.01f;
    storeManager.varScrollLength = kCardWidth + kCardSpacing;
    // The strip's left edge starts at the view's left edge.
    storeManager.varScrollTransformX = 0;
    label(engine, canvas, "Title", {0, 300}, {600, 80}, "CANNONS", 64, Color::white());
    button(engine, canvas, "Back", {-520, 300}, {180, 64}, "BACK", [&engine] { engine.scenes().load(0); });

    GameObject& coins = panel(engine, canvas, "Coin Counter", {520, 300}, {200, 60}, kPanelColor);
    storeManager.coinCountText = label(engine, coins, "Coin Count", {0, 0}, {190, 54}, "0", 40);

    // The scroll view along the bottom, the row of cards in "Card Holder".
    GameObject& view = panel(engine, canvas, "Scroll Area", {0, -150}, {kViewWidth, kViewHeight}, Color{1, 1, 1, 0.15f});
    storeManager.scrollArea = view.ref();
    GameObject& holder = createUiObject(engine, "Card Holder", view, {0, 0}, {0, kCardHeight});
    auto* holderRect = holder.getComponent<RectTransform>();
    holderRect->anchorMin = holderRect->anchorMax = {0, 0.5f};
    holderRect->pivot = {0, 0.5f};
    auto& row = holder.addComponent<HorizontalLayoutGroup>();
    row.padding = {kStripPadding, kStripPadding, 0, 0};
    row.spacing = kCardSpacing;
    storeManager.cardPanelTemplate = cardTemplate(engine).ref();

    // The equipped cannon: its name (the panel's first text) and picture.
    GameObject& equipped = panel(engine, canvas, "Equiped Panel", {0, 150}, {360, 200}, kPanelColor);
    label(engine, equipped, "Equipped Name", {0, -78}, {340, 40}, "", 28);
    createUiObject(engine, "cannonImage", equipped, {0, 8}, {144, 96}).addComponent<Image>().preserveAspect = true;
    label(engine, equipped, "Equipped Title", {0, 80}, {340, 36}, "EQUIPPED", 26);
    storeManager.equippedCannonPanel = equipped.ref();

    GameObject& notEnough = panel(engine, canvas, "Not Enough Coins", {0, 0}, {520, 260}, Color{0.98f, 0.90f, 0.88f, 1});
    label(engine, notEnough, "Message", {0, 50}, {480, 60}, "NOT ENOUGH COINS", 40);
    Ref<store::StoreManager> storeRef = storeManager;
    button(engine, notEnough, "Close", {0, -60}, {200, 64}, "OK", [storeRef] {
        if (auto* s = storeRef.get()) s->CloseNECPanel();
    });
    notEnough.setActive(false);
    storeManager.notEnoughCoinsPanel = notEnough.ref();
}

}  // namespace scenes
