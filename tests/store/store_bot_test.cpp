// The store bot in the real store scene: cheapest first, the dearest equipped, then back.
#include "store/store_bot.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/scenes.hpp"
#include "runner/game_manager.hpp"
#include "scenes/cannons.hpp"
#include "scenes/store_scene.hpp"
#include "store/store_manager.hpp"

namespace store {
namespace {

using runner::GameManager;

// Runs the bot as a program would: it acts before each frame, and the engine step then carries out
// what it pressed. The reported events prove the order of the purchases, which the final records
// alone could not.
TEST(StoreBotTest, BuysCheapestFirstWhileTheCoinsLastThenEquipsTheDearestAndLeaves) {
    // The instances are static and outlive an engine, so they are cleared before the run and again
    // after it.
    GameManager::instance.reset();
    StoreManager::instance.reset();
    platform::Engine engine;
    // Registered first, the menu gets index 0, which is the scene expected to be active once the
    // bot has left.
    engine.scenes().add("Menu", [](platform::Engine& e) { e.createObject("Menu"); });
    engine.scenes().add(std::string(scenes::kStoreScene), scenes::buildStore);
    engine.scenes().loadNow(scenes::kStoreScene);
    engine.step(1.0f / 60);
    GameManager::Buyable_1_Check = 1;  // already owned: skipped
    // Enough for cannons 2 and 3 with 5 coins over, so the bot has to stop there because the rest
    // can't pay for another.
    const int coins = scenes::cannonCost(2) + scenes::cannonCost(3) + 5;
    GameManager::CoinCount = coins;

    StoreBot bot;
    std::vector<std::string> events;
    bot.onEvent = [&](const std::string& e) { events.push_back(e); };
    // The limit turns a bot that never finishes into a failed assertion instead of an endless
    // loop.
    for (int i = 0; i < 2000 && !bot.done(); ++i) {
        bot.beforeFrame(engine);
        engine.step(1.0f / 60);
    }
    ASSERT_TRUE(bot.done());
    EXPECT_EQ(bot.bought(), 2);
    EXPECT_EQ(events, (std::vector<std::string>{
                          "bought Buyable_2 for " + std::to_string(scenes::cannonCost(2)) + " coins, " +
                              std::to_string(coins - scenes::cannonCost(2)) + " left",
                          "bought Buyable_3 for " + std::to_string(scenes::cannonCost(3)) + " coins, 5 left",
                          "left the store",
                      }));
    EXPECT_EQ(GameManager::CANNON_INDEX_CHECK, 3);  // a purchase equips; the dearest is already on
    EXPECT_EQ(GameManager::CoinCount, 5);
    // The bot's last press asks for the scene change, and one more frame lets it take effect
    // before the index is read.
    engine.step(1.0f / 60);
    EXPECT_EQ(engine.scenes().activeIndex(), 0);  // back out of the store
    GameManager::instance.reset();
    StoreManager::instance.reset();
}

// With 10 coins nothing is bought, so the bot has to equip by itself. It should pass over cannon 4
// and choose 9, the dearer of the two marked as owned.
TEST(StoreBotTest, WithNothingAffordableItEquipsTheDearestOwnedCannon) {
    GameManager::instance.reset();
    StoreManager::instance.reset();
    platform::Engine engine;
    // The store is the sole scene here, so leaving it is checked through the event and not through
    // the active scene.
    engine.scenes().add(std::string(scenes::kStoreScene), scenes::buildStore);
    engine.scenes().loadNow(scenes::kStoreScene);
    engine.step(1.0f / 60);
    GameManager::Buyable_4_Check = 1;
    GameManager::Buyable_9_Check = 1;
    GameManager::CoinCount = 10;
    StoreBot bot;
    std::vector<std::string> events;
    bot.onEvent = [&](const std::string& e) { events.push_back(e); };
    for (int i = 0; i < 200 && !bot.done(); ++i) {
        bot.beforeFrame(engine);
        engine.step(1.0f / 60);
    }
    // The exact list also proves that no purchase was reported.
    EXPECT_EQ(events, (std::vector<std::string>{"equipped 9", "left the store"}));
    EXPECT_EQ(GameManager::CoinCount, 10);
    GameManager::instance.reset();
    StoreManager::instance.reset();
}

}  // namespace
}  // namespace store
