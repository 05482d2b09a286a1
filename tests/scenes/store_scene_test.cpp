// The "CannonStore" scene as built: 111 cards over the real strip, prices that rise, pictures that
// differ, and buying and equipping through the cards' buttons.
#include "scenes/store_scene.hpp"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scenes.hpp"
#include "platform/ui/rect_transform.hpp"
#include "runner/game_manager.hpp"
#include "scenes/cannon_looks.hpp"
#include "scenes/cannons.hpp"
#include "store/card_panel.hpp"
#include "store/store_manager.hpp"

namespace scenes {
namespace {

using runner::GameManager;

// The managers' instances are static and outlive an engine, so each test clears them before it
// builds its scene and again afterwards; otherwise the next test would meet managers from an
// engine that is gone.
struct StoreSceneTest : ::testing::Test {
    platform::Engine engine;
    void SetUp() override {
        GameManager::instance.reset();
        store::StoreManager::instance.reset();
        // Registered before the store, which gives it index 0, the index the Back button test
        // looks for.
        engine.scenes().add("Main Menu", [](platform::Engine& e) { e.createObject("Menu"); });
        engine.scenes().add(std::string(kStoreScene), buildStore);
        engine.scenes().loadNow(kStoreScene);
        step(3);
    }
    void TearDown() override {
        GameManager::instance.reset();
        store::StoreManager::instance.reset();
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) engine.step(1.0f / 60);
    }
    // Dereferences the object it finds without a check, so n must be a card the scene has built, 0
    // to 110.
    store::CardPanel& card(int n) { return *engine.find("Buyable_" + std::to_string(n) + " Panel")->getComponent<store::CardPanel>(); }
    // Reads the caption from the button's own children, so it shows the state after the latest
    // press.
    std::string label(int n) { return card(n).buyAndUseButton->gameObject().getComponentInChildren<platform::Text>()->text; }
};

TEST_F(StoreSceneTest, AFreshGameShowsEveryCannonWithRisingPricesOnTheRealStrip) {
    platform::GameObject* holder = engine.find("Card Holder");
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->transform().childCount(), 111u);
    // Starts below zero because the first card costs 0 and must still pass the strictly-greater
    // check.
    int previous = -1;
    for (int n = 0; n < 111; ++n) {
        EXPECT_EQ(card(n).cannonName->text, "Buyable_" + std::to_string(n));
        const int price = std::stoi(card(n).cannonPrice->text);
        EXPECT_EQ(price, cannonCost(n));
        EXPECT_GT(price, previous);
        previous = price;
        // Only the first cannon is owned from the start; the others have to be bought.
        EXPECT_EQ(label(n), n == 0 ? "Use" : "Buy");
    }
    EXPECT_EQ(cannonCost(0), 0);
    // The row the layout group lays out is as wide as the store sized it.
    EXPECT_FLOAT_EQ(holder->getComponent<platform::RectTransform>()->rect().width, 111 * 240.0f);
}

TEST_F(StoreSceneTest, NoTwoCannonsLookAlike) {
    // A set drops duplicates, so it reaches 111 entries only if every combination differs in at
    // least one part.
    std::set<std::tuple<int, int, float, float, float, int>> looks;
    std::set<std::vector<uint8_t>> pictures;
    for (int n = 0; n < 111; ++n) {
        const CannonLook l = cannonLook(n);
        looks.insert({l.barrelLength, int(l.wheel), l.body.r, l.body.g, l.body.b, int(l.trim)});
        pictures.insert(cannonPicture(n)->texture->rgba);
    }
    EXPECT_EQ(looks.size(), 111u);
    EXPECT_EQ(pictures.size(), 111u);
    EXPECT_EQ(cannonPicture(5), cannonPicture(5));  // drawn once, shared
}

TEST_F(StoreSceneTest, BuyingEquippingAndTheBackButton) {
    // Enough for card 2, but what is left after that purchase must fall short of card 3's price
    // for the refusal below.
    GameManager::CoinCount = 150;
    card(2).buyAndUseButton->press();
    EXPECT_EQ(GameManager::Buyable_2_Check, 1);
    EXPECT_EQ(GameManager::CoinCount, 150 - cannonCost(2));
    EXPECT_EQ(GameManager::CANNON_INDEX_CHECK, 2);
    EXPECT_EQ(label(2), "Use");
    // Two seconds of frames at 60 a second pass before the texts are compared with the new balance
    // and cannon.
    step(120);
    EXPECT_EQ(engine.find("Coin Count")->getComponent<platform::Text>()->text, std::to_string(150 - cannonCost(2)));
    EXPECT_EQ(engine.find("Equipped Name")->getComponent<platform::Text>()->text, "Buyable_2");

    card(3).buyAndUseButton->press();  // too few coins
    platform::GameObject* notEnough = engine.find("Not Enough Coins");
    ASSERT_NE(notEnough, nullptr);
    engine.find("Close")->getComponent<platform::Button>()->press();
    EXPECT_FALSE(notEnough->activeSelf());

    engine.find("Back")->getComponent<platform::Button>()->press();
    // The scene change is checked after a frame has run, not straight after the press.
    step(1);
    EXPECT_EQ(engine.scenes().activeIndex(), 0);
}

}  // namespace
}  // namespace scenes
