/*
 * Presses cards in the small store scene and checks what each press leaves behind in the static
 * GameManager records, the coins and the panels. A press buys and equips, equips a cannon already
 * owned, opens the not-enough-coins panel, or does nothing when the card names no usable cannon.
 * The tests set coins and ownership directly before a press, and the results are checked without
 * another frame.
 */
#include "store/buy_and_use_card.hpp"

#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "store_fixture.hpp"

namespace store {
namespace {

using runner::GameManager;

// The fixture base is constructed anew for each test and resets the shared instances, so one
// test's purchases don't reach the next.
class BuyAndUseCardTest : public ::testing::Test, public testing::StoreFixture {
protected:
    void SetUp() override {
        // The position in the list is the cannon's number: cannon 3 costs 30, cannon 5 costs 40
        // and cannon 0 is free.
        addCannons({0, 10, 20, 30, 35, 40, 50});
        addStore();
        // The cards must exist before a test can press them, as they are looked up by name.
        step(2);
    }
};

TEST_F(BuyAndUseCardTest, BuyingCannonFiveStoresTheRecordsAndSetsTheCountdown) {
    GameManager::CoinCount = 100;
    press(5);
    EXPECT_EQ(GameManager::Buyable_5_Check, 1);
    EXPECT_EQ(GameManager::CoinCount, 60);
    EXPECT_EQ(GameManager::CANNON_INDEX_CHECK, 5);
    EXPECT_EQ(label(5), "Use");
    EXPECT_TRUE(store->justBoughtCannon);
    // At 0.025 seconds each, the 40 coins just spent take one second to count down.
    EXPECT_FLOAT_EQ(store->timeBetweenDecrement, 0.025f);
    EXPECT_EQ(equippedName->text, "Buyable_5");
    EXPECT_EQ(equippedImage->sprite, cannons->cannonImages[5]);
    EXPECT_FALSE(notEnoughCoins->activeSelf());
}

TEST_F(BuyAndUseCardTest, CoinsExactlyThePriceBuyOneCoinLessOpensThePanelAndChangesNothing) {
    GameManager::CoinCount = 30;
    press(3);
    EXPECT_EQ(GameManager::Buyable_3_Check, 1);
    EXPECT_EQ(GameManager::CoinCount, 0);

    // One coin below the price of 40. The refusal must leave the coins, the record and the
    // equipped cannon as they were.
    GameManager::CoinCount = 39;
    GameManager::CANNON_INDEX_CHECK = 3;
    press(5);
    EXPECT_TRUE(notEnoughCoins->activeSelf());
    EXPECT_EQ(GameManager::Buyable_5_Check, 0);
    EXPECT_EQ(GameManager::CoinCount, 39);
    EXPECT_EQ(GameManager::CANNON_INDEX_CHECK, 3);
    EXPECT_EQ(label(5), "Buy");
    EXPECT_EQ(equippedName->text, "Buyable_3");

    store->CloseNECPanel();
    EXPECT_FALSE(notEnoughCoins->activeSelf());
}

TEST_F(BuyAndUseCardTest, PressingAnOwnedCardOrCardZeroOnlyEquips) {
    GameManager::Buyable_2_Check = 1;
    GameManager::CoinCount = 500;
    for (int i = 0; i < 2; ++i) {  // a second press changes nothing further
        press(2);
        EXPECT_EQ(GameManager::CANNON_INDEX_CHECK, 2);
        EXPECT_EQ(GameManager::CoinCount, 500);
        EXPECT_EQ(GameManager::Buyable_2_Check, 1);
        EXPECT_FALSE(store->justBoughtCannon);
        EXPECT_EQ(equippedName->text, "Buyable_2");
    }

    GameManager::Buyable_0_Check = 0;  // cannon 0 is owned whatever its record says
    press(0);
    EXPECT_EQ(GameManager::CANNON_INDEX_CHECK, 0);
    EXPECT_EQ(GameManager::Buyable_0_Check, 0);
    EXPECT_EQ(GameManager::CoinCount, 500);
    EXPECT_EQ(equippedImage->sprite, cannons->cannonImages[0]);
}

TEST_F(BuyAndUseCardTest, ACardNamingACannonTheArraysDoNotHoldDoesNothing) {
    GameManager::CoinCount = 500;
    // The card's text decides which cannon it stands for, and it is read when pressed. Number 90
    // has a record in GameManager but lies beyond the seven cannons here.
    panel(6).cannonName->text = "Buyable_90";
    // Five pictures cover cannons 0 to 4, so cannon 5 still has a template and a price but no
    // picture.
    cannons->cannonImages.resize(5);  // shorter than the card of cannon 5 needs
    platform::LogCapture log;
    press(6);
    press(5);
    EXPECT_EQ(log.count(platform::LogLevel::Warning), 2u);
    EXPECT_EQ(GameManager::CoinCount, 500);
    EXPECT_EQ(GameManager::Buyable_5_Check, 0);
    EXPECT_EQ(GameManager::Buyable_90_Check, 0);
    EXPECT_EQ(GameManager::CANNON_INDEX_CHECK, 0);

    panel(6).cannonName->text = "Cannon six";  // not a cannon name: ignored quietly
    press(6);
    EXPECT_EQ(log.count(platform::LogLevel::Warning), 2u);
}

}  // namespace
}  // namespace store
