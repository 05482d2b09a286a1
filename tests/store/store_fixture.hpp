/*
 * Builds the engine scene that the store tests share. addCannons comes first and supplies the
 * templates, prices and pictures; addStore then adds the screen and the card template, and a step
 * runs the first frame. The remaining helpers find a finished card by its cannon number to read or
 * press it. The fixture keeps plain pointers to the parts it made, so the tests can look at the
 * result directly.
 */
#pragma once
// A small cannon store scene for the store tests: GameManager with its CannonArray, the card
// strip, the coin counter, the not-enough-coins panel and the equipped-cannon panel.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/rendering/texture.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_builder.hpp"
#include "runner/game_manager.hpp"
#include "store/buy_and_use_card.hpp"
#include "store/cannon.hpp"
#include "store/cannon_array.hpp"
#include "store/card_panel.hpp"
#include "store/store_manager.hpp"

namespace store::testing {

// The number shows in the picture: 3 gives a texture 43 wide and 30 high with a red value of 0.3.
// Each call makes a new sprite, so pointer comparisons tell pictures apart.
inline std::shared_ptr<const platform::Sprite> pictureSprite(int n) {
    auto s = std::make_shared<platform::Sprite>();
    s->name = "picture " + std::to_string(n);
    s->texture = std::make_shared<platform::Texture>(
        platform::makeSolidTexture(s->name, 40 + n, 30, platform::Color{0.1f * n, 0.5f, 0.5f, 1}));
    return s;
}

// The pointers refer to objects that belong to the engine and are null until addCannons or
// addStore has run. They must not be used after the engine or the scene they belong to is gone.
class StoreFixture {
public:
    platform::Engine engine;
    runner::GameManager* gameManager = nullptr;
    CannonArray* cannons = nullptr;
    StoreManager* store = nullptr;
    platform::GameObject* holder = nullptr;
    platform::GameObject* notEnoughCoins = nullptr;
    platform::Text* coinText = nullptr;
    platform::Text* equippedName = nullptr;
    platform::Image* equippedImage = nullptr;

    StoreFixture() {
        StoreManager::instance.reset();
        runner::GameManager::instance.reset();
    }
    // The body runs before the members are destroyed, so the instances are cleared while the
    // engine still exists.
    ~StoreFixture() {
        StoreManager::instance.reset();
        runner::GameManager::instance.reset();
    }

    // The cannons and their prices (cannon N named "Buyable_N" unless names are given).
    void addCannons(const std::vector<int>& costs, std::vector<std::string> names = {}) {
        platform::GameObject& gm = engine.createObject("GameManager");
        gameManager = &gm.addComponent<runner::GameManager>();
        cannons = &gm.addComponent<CannonArray>();
        for (size_t i = 0; i < costs.size(); ++i) {
            // A short list of names is allowed: two costs with the single name "A" give "A" and
            // "Buyable_1".
            std::string name = i < names.size() ? names[i] : "Buyable_" + std::to_string(i);
            platform::GameObject& t = engine.createTemplate(name);
            // Each template gets its own x, equal to its number, so a test can tell from a
            // position which one was copied.
            t.transform().setPosition({float(i), 2, 0});
            t.addComponent<Cannon>().cost = costs[i];
            // Templates and pictures are added together, because index i must mean the same cannon
            // in both arrays.
            cannons->cannonTemplates.push_back(t.ref());
            cannons->cannonImages.push_back(pictureSprite(int(i)));
        }
    }

    // The store screen; run step() afterwards for its first frame.
    void addStore() {
        using namespace platform;
        // The manager is added early but its first frame comes with step, so its references can be
        // filled in down to the end of this method.
        GameObject& canvas = createCanvas(engine, "Canvas");
        store = &canvas.addComponent<StoreManager>();
        GameObject& area = createUiObject(engine, "Scroll Area", canvas, {0, 0}, {1000, 300});
        holder = &createUiObject(engine, "Card Holder", area, {0, 0}, {10, 300});
        store->scrollArea = area.ref();
        coinText = &addText(createUiObject(engine, "Coins", canvas, {0, 300}, {200, 50}), "");
        store->coinCountText = *coinText;
        notEnoughCoins = &createUiObject(engine, "Not Enough Coins", canvas, {0, 0}, {400, 200});
        // The panel starts hidden, so finding it active later means that a press opened it.
        notEnoughCoins->setActive(false);
        store->notEnoughCoinsPanel = notEnoughCoins->ref();
        GameObject& equipped = createUiObject(engine, "Equiped Panel", canvas, {400, 0}, {200, 200});
        // The manager is handed just the panel, so it has to reach this text and the picture
        // through the panel's children. The starting text is there to be replaced.
        equippedName = &addText(createUiObject(engine, "Name", equipped, {0, 80}, {200, 40}), "scene text");
        GameObject& picture = createUiObject(engine, "cannonImage", equipped, {0, 0}, {100, 100});
        equippedImage = &picture.addComponent<Image>();
        store->equippedCannonPanel = equipped.ref();

        GameObject& card = engine.createTemplate("Card");
        card.addComponent<RectTransform>().sizeDelta = {280, 300};
        auto& panel = card.addComponent<CardPanel>();
        panel.cannonName = addText(createUiObject(engine, "Name", card, {0, 120}, {260, 40}), "");
        panel.cannonPrice = addText(createUiObject(engine, "Price", card, {0, -80}, {260, 40}), "");
        panel.cannonImage = createUiObject(engine, "Picture", card, {0, 20}, {100, 100}).addComponent<Image>();
        // The label is a placeholder that the store overwrites with "Buy" or "Use" on the cards it
        // makes.
        Button& button = createButton(engine, "BuyAndUse", card, {0, -130}, {200, 50}, "template label");
        // The press handler sits on the button's own object, so each copy of the card brings its
        // own.
        button.gameObject().addComponent<BuyAndUseCard>();
        panel.buyAndUseButton = button;
        store->cardPanelTemplate = card.ref();
    }

    void step(int frames = 1, float dt = 1.0f / 60) {
        for (int i = 0; i < frames; ++i) engine.step(dt);
    }

    // Cards are found by object name, which stays the same when a test changes the text on the
    // card. The result is null for a number without a card, and panel, label and press need one
    // that exists.
    platform::GameObject* card(int n) const { return engine.find("Buyable_" + std::to_string(n) + " Panel"); }
    CardPanel& panel(int n) const { return *card(n)->getComponent<CardPanel>(); }
    std::string label(int n) const {
        return panel(n).buyAndUseButton->gameObject().getComponentInChildren<platform::Text>()->text;
    }
    void press(int n) { panel(n).buyAndUseButton->press(); }
};

}  // namespace store::testing
