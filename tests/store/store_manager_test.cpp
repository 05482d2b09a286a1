#include "store/store_manager.hpp"

#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "store_fixture.hpp"

namespace store {
namespace {

using platform::LogCapture;
using platform::LogLevel;
using runner::GameManager;

class StoreManagerTest : public ::testing::Test, public testing::StoreFixture {};

TEST_F(StoreManagerTest, BuildsOneCardPerCannonIntoAScrollingStrip) {
    addCannons({0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110});
    addStore();
    step(2);  // the store's first frame, then the cards' creation  // first launch: defaults written, then the store's first frame
    GameManager::Buyable_3_Check = 1;
    engine.destroy(&store->gameObject());  // a new store screen, now with cannon 3 owned
    step();
    addStore();
    step(2);  // the store's first frame, then the cards' creation

    ASSERT_EQ(holder->transform().childCount(), 12u);
    for (int n = 0; n < 12; ++n) {
        platform::GameObject* c = holder->transform().child(n);
        ASSERT_EQ(c, card(n));
        EXPECT_EQ(panel(n).cannonName->text, "Buyable_" + std::to_string(n));
        EXPECT_EQ(panel(n).cannonPrice->text, std::to_string(n * 10));
        EXPECT_EQ(panel(n).cannonImage->sprite, cannons->cannonImages[n]);
        EXPECT_EQ(panel(n).cannonImage->gameObject().getComponent<platform::RectTransform>()->sizeDelta,
                  platform::Vec2(40 + n, 30));  // the picture's own size
        EXPECT_EQ(label(n), n == 0 || n == 3 ? "Use" : "Buy") << n;
    }
    auto* content = holder->getComponent<platform::RectTransform>();
    EXPECT_FLOAT_EQ(content->rect().width, 3600);
    EXPECT_EQ(holder->transform().localPosition(), platform::Vec3(553, 0, 0));
    auto* scroll = store->scrollArea->getComponent<platform::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->content.get(), content);
    EXPECT_TRUE(scroll->horizontal);
    EXPECT_FALSE(scroll->vertical);
    EXPECT_EQ(scroll->movementType, platform::ScrollRect::MovementType::Elastic);
    EXPECT_EQ(StoreManager::instance.get(), store);
}

TEST_F(StoreManagerTest, ACardForAnotherNameKeepsTheTemplateLabel) {
    addCannons({0, 5, 5}, {"Buyable_0", "Buyable_01", "Cannon"});
    addStore();
    step(2);  // the store's first frame, then the cards' creation
    EXPECT_EQ(engine.find("Buyable_01 Panel")->getComponent<CardPanel>()->buyAndUseButton->gameObject()
                  .getComponentInChildren<platform::Text>()->text,
              "template label");
    EXPECT_NE(engine.find("Cannon Panel"), nullptr);
}

TEST_F(StoreManagerTest, APurchaseCountsTheCounterDownOneCoinAtATimeOverAboutOneSecond) {
    struct Case {
        int cost;
        float frame;
    };
    // Steps shorter than a frame (1/200 s at 60 frames a second) are all made, several a frame.
    for (const Case c : {Case{200, 0.005f}, Case{200, 1.0f / 60}, Case{1, 1.0f / 60}, Case{40, 1.0f / 60}}) {
        SCOPED_TRACE(std::to_string(c.cost) + " at " + std::to_string(c.frame));
        testing::StoreFixture f;
        f.addCannons({0, c.cost});
        f.addStore();
        f.step(2);
        GameManager::CoinCount = 500;
        f.step();
        EXPECT_EQ(f.coinText->text, "500");

        f.press(1);
        EXPECT_EQ(GameManager::CoinCount, 500 - c.cost);  // the record drops at once
        const double boughtAt = f.engine.time().time;
        f.step(1, c.frame);
        EXPECT_EQ(f.coinText->text, "500");  // the frame of the purchase still shows the old amount
        int shown = 500;
        int frames = 1;
        while (f.store->justBoughtCannon && frames < 10000) {
            f.step(1, c.frame);
            ++frames;
            const int now = std::stoi(f.coinText->text);
            // Never up, and never more steps than the time since the purchase allows.
            EXPECT_LE(now, shown);
            const double elapsed = f.engine.time().time - boughtAt;
            EXPECT_LE(500 - now, int(elapsed * c.cost + 1e-6) + 1) << elapsed;
            shown = now;
        }
        EXPECT_FALSE(f.store->justBoughtCannon);
        EXPECT_EQ(f.store->temporaryCoinCount, 500 - c.cost);
        // The first step comes at once, the other cost - 1 steps one interval (1 / cost s) apart.
        EXPECT_NEAR(f.engine.time().time - boughtAt, (c.cost - 1.0) / c.cost, 0.01 + c.frame);
        f.step(3, c.frame);
        EXPECT_EQ(f.coinText->text, std::to_string(500 - c.cost));
        EXPECT_FALSE(f.store->isInvoking("DecrementCoins"));
    }
}

TEST_F(StoreManagerTest, TheCounterFollowsOtherChangesAtOnceAndASecondPurchaseRunsFurtherDown) {
    addCannons({0, 100, 50});
    addStore();
    step(2);  // the store's first frame, then the cards' creation
    GameManager::CoinCount += 1000;
    step();
    EXPECT_EQ(coinText->text, "1000");  // no animation without a purchase

    press(1);
    step(10);
    const float interval = store->timeBetweenDecrement;
    EXPECT_FLOAT_EQ(interval, 0.01f);
    press(2);
    EXPECT_EQ(GameManager::CoinCount, 850);
    step(400);
    EXPECT_EQ(coinText->text, "850");
    EXPECT_FALSE(store->justBoughtCannon);
}

TEST_F(StoreManagerTest, APurchaseInTheFrameCoinsWereAddedDoesNotFreezeTheCounter) {
    addCannons({0, 100});
    addStore();
    step(2);
    GameManager::CoinCount = 300;  // not shown yet: the counter still reads 0
    press(1);
    step();
    EXPECT_FALSE(store->justBoughtCannon);
    EXPECT_EQ(coinText->text, "200");
    GameManager::CoinCount += 5;
    step();
    EXPECT_EQ(coinText->text, "205");
}

TEST_F(StoreManagerTest, AFreeCannonIsBoughtWithoutACountdown) {
    addCannons({0, 0});
    addStore();
    step(2);  // the store's first frame, then the cards' creation
    GameManager::CoinCount = 30;
    press(1);
    EXPECT_EQ(GameManager::Buyable_1_Check, 1);
    EXPECT_EQ(GameManager::CoinCount, 30);
    EXPECT_EQ(GameManager::CANNON_INDEX_CHECK, 1);
    EXPECT_EQ(label(1), "Use");
    EXPECT_FALSE(store->justBoughtCannon);
    step();
    EXPECT_EQ(coinText->text, "30");

    // A later change of the coins is still followed, not held back by the free purchase.
    GameManager::CoinCount = 45;
    step();
    EXPECT_EQ(coinText->text, "45");
}

TEST_F(StoreManagerTest, ANegativePriceIsRefusedAtLoadAndOnPress) {
    LogCapture log;
    addCannons({0, -25});
    addStore();
    step(2);  // the store's first frame, then the cards' creation
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Cannon \"Buyable_1\" has a negative cost (-25); it cannot be bought"));
    GameManager::CoinCount = 10;
    press(1);
    EXPECT_EQ(GameManager::Buyable_1_Check, 0);
    EXPECT_EQ(GameManager::CoinCount, 10);
    EXPECT_EQ(label(1), "Buy");
    EXPECT_FALSE(notEnoughCoins->activeSelf());
}

TEST_F(StoreManagerTest, AnUnusableCountdownIntervalShowsTheRecordAtOnce) {
    addCannons({0});
    addStore();
    step(2);  // the store's first frame, then the cards' creation
    GameManager::CoinCount = 100;
    step();
    GameManager::CoinCount = 60;
    store->justBoughtCannon = true;
    store->timeBetweenDecrement = 0;
    LogCapture log;
    step(2);
    EXPECT_EQ(coinText->text, "60");
    EXPECT_FALSE(store->justBoughtCannon);
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
}

TEST_F(StoreManagerTest, AStoreMissingItsStripOrRecordsWarnsAndStillCounts) {
    auto& bare = engine.createObject("Bare Store").addComponent<StoreManager>();
    auto& text = addText(engine.createObject("Coins"), "");
    bare.coinCountText = text;
    LogCapture log;
    step();
    EXPECT_EQ(log.count(LogLevel::Warning), 2u);  // no cards made, no scroll view added
    GameManager::CoinCount = 12;
    step();
    EXPECT_EQ(text.text, "12");
}

TEST_F(StoreManagerTest, EquippedCannonFillsThePanelAndCloseHidesTheSingletonsPanel) {
    addCannons({0});
    addStore();
    step(2);  // the store's first frame, then the cards' creation
    auto sprite = testing::pictureSprite(7);
    store->EquippedCannon("Buyable_7", sprite);
    EXPECT_EQ(equippedName->text, "Buyable_7");
    EXPECT_EQ(equippedImage->sprite, sprite);

    // The picture is only set when "cannonImage" sits under "Equiped Panel".
    equippedImage->transform().setParent(nullptr);
    store->EquippedCannon("Buyable_2", testing::pictureSprite(2));
    EXPECT_EQ(equippedName->text, "Buyable_2");
    EXPECT_EQ(equippedImage->sprite, sprite);

    notEnoughCoins->setActive(true);
    platform::GameObject& other = engine.createObject("Other store");
    auto& second = other.addComponent<StoreManager>();
    step();
    EXPECT_EQ(StoreManager::instance.get(), store);  // the first store keeps the slot
    second.CloseNECPanel();
    EXPECT_FALSE(notEnoughCoins->activeSelf());
}

}  // namespace
}  // namespace store
