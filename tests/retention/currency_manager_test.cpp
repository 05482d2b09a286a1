/*
 * Drives CurrencyManager through a launched engine and checks the holdings it keeps, the messages
 * it logs and the purchase panel it opens. The tests before the last share launchCurrencies, which
 * sets up the same three currencies and starts the engine again, so a second call within a test
 * acts as a restart with saved quantities. Purchases are checked first by direct calls and then
 * through the panel's buttons.
 */
#include "retention/currency_manager.hpp"

#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_builder.hpp"
#include "retention/ui/currency_purchase.hpp"
#include "tests/retention/kit_fixture.hpp"

namespace retention {
namespace {

using platform::LogCapture;
using platform::LogLevel;
using testing_kit::currency;

class CurrencyManagerTest : public testing_kit::KitTest {
protected:
    // coins are bought with gems or with real money; gems with coins; the real-money
    // currency lists a package that must still be refused.
    void launchCurrencies() {
        launch();
        platform::createCanvas(*engine_, "Canvas");
        Retention& kit = scenes::createKitObject(*engine_);
        IGCurrency coins = currency("coins"), gems = currency("gems"), usd = currency("usd", true);
        coins.quantity = 999;  // configured amounts are not holdings
        // A package reads as amount gained, paying currency, price: index 0 gives 100 coins for 10
        // gems. Index 1 costs real money and index 2 costs coins, so both exist and must still be
        // refused.
        coins.packages = {{100, "gems", 10}, {500, "usd", 1}, {5, "coins", 1}};
        gems.packages = {{10, "coins", 120}};
        usd.packages = {{1, "coins", 100}};  // a real-money currency is never bought, package or not
        kit.currency.currencies = {coins, gems, usd};
        step(2);
    }
    // Reads the holding, which starts at 0 whatever amount was configured.
    int quantity(const std::string& id) { return CurrencyManager::GetCurrencyDetails(id).quantity; }
};

TEST_F(CurrencyManagerTest, QuantitiesStartAtZeroPersistAndNeverGoBelowZero) {
    launchCurrencies();
    EXPECT_EQ(quantity("coins"), 0);
    CurrencyManager::AddQuantity("coins", 30);
    LogCapture log;
    // 30 - 50 would be -20; the holding stops at 0, so the next addition starts from 0 and carries
    // no debt.
    CurrencyManager::AddQuantity("coins", -50);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Currency can't go below 0."));
    EXPECT_EQ(quantity("coins"), 0);
    CurrencyManager::AddQuantity("coins", 7);
    // 7 + 2147483647 does not fit an int, so the sum must stop at the largest value and not wrap
    // to a negative one.
    CurrencyManager::AddQuantity("coins", 2147483647);
    EXPECT_EQ(quantity("coins"), 2147483647);
    launchCurrencies();
    EXPECT_EQ(quantity("coins"), 2147483647);
}

TEST_F(CurrencyManagerTest, OnlyConfiguredCurrenciesCanBeChanged) {
    launchCurrencies();
    // This setting shares the store with the holdings. Without a check of the id against the
    // configured currencies, adding 1000 would turn the 4 into 1004.
    engine_->prefs().setInt("PLAYER_LEVEL", 4);
    LogCapture log;
    CurrencyManager::AddQuantity("PLAYER_LEVEL", 1000);
    EXPECT_TRUE(log.contains(LogLevel::Error, "No currency id found"));
    EXPECT_EQ(engine_->prefs().getInt("PLAYER_LEVEL"), 4);
    EXPECT_FALSE(engine_->prefs().hasKey("CoinCount"));
    CurrencyManager::AddQuantity("CoinCount", 5);
    EXPECT_FALSE(engine_->prefs().hasKey("CoinCount"));
}

TEST_F(CurrencyManagerTest, RegisteringAListenerReplaysEveryListenerWithTheConfiguredRecords) {
    launchCurrencies();
    std::vector<std::string> heard;
    auto listener = [&](const char* who) {
        return [&heard, who](const std::vector<IGCurrency>& changed) {
            heard.push_back(std::string(who) + ":" + std::to_string(changed.size()) + ":" +
                            std::to_string(changed.front().quantity));
        };
    };
    CurrencyManager::AddOnCurrenciesChangeListener(listener("a"));
    CurrencyManager::AddOnCurrenciesChangeListener(listener("b"));
    CurrencyManager::AddQuantity("gems", 4);
    // Registering a replays to a, then registering b replays to both: three entries with 3 records
    // and the configured 999. The change to gems then reaches both with one record holding the new
    // quantity 4.
    EXPECT_EQ(heard, (std::vector<std::string>{"a:3:999", "a:3:999", "b:3:999", "a:1:4", "b:1:4"}));
}

TEST_F(CurrencyManagerTest, APurchaseTakesThePriceAndGivesThePackage) {
    launchCurrencies();
    struct Result {
        bool called = false, status = false;
        // -1 cannot be a holding, so a callback that never ran differs from one that reported 0.
        int bought = -1, spent = -1;
    };
    // The callback writes to a local by reference and the result is returned at once, so this
    // helper relies on BuyCurrency answering before it returns.
    auto buy = [](const std::string& id, int index) {
        Result r;
        CurrencyManager::BuyCurrency(id, index, [&r](bool s, IGCurrency b, IGCurrency sp) {
            r = {true, s, b.quantity, sp.quantity};
        });
        return r;
    };
    // 9 gems against a price of 10. A shortfall does call back, with status false, unlike the
    // refusals further down.
    CurrencyManager::AddQuantity("gems", 9);
    Result shortOfGems = buy("coins", 0);
    EXPECT_TRUE(shortOfGems.called);
    EXPECT_FALSE(shortOfGems.status);
    EXPECT_EQ(quantity("gems"), 9);
    EXPECT_EQ(quantity("coins"), 0);

    CurrencyManager::AddQuantity("gems", 1);
    Result exact = buy("coins", 0);
    EXPECT_TRUE(exact.status);
    // The callback reports holdings after the trade: 0 + 100 coins and 10 - 10 gems.
    EXPECT_EQ(exact.bought, 100);
    EXPECT_EQ(exact.spent, 0);
    EXPECT_EQ(quantity("coins"), 100);
    EXPECT_EQ(quantity("gems"), 0);

    // Refusals: no callback, nothing changes.
    struct Refusal {
        const char* id;
        int index;
        LogLevel level;
        const char* message;
    };
    // Index 3 is the first past the end of the coins packages. For usd, index 0 names an existing
    // package and is refused as a store item, while index 1 is reported as missing, so the package
    // lookup decides first.
    const Refusal refusals[] = {
        {"coins", 2, LogLevel::Error, "Buy and Spend currency can't be same!"},
        {"coins", 3, LogLevel::Warning, "No package 3 for currency: coins"},
        {"coins", -1, LogLevel::Warning, "No package -1 for currency: coins"},
        {"usd", 0, LogLevel::Warning, "In App Purchase Item can't be bought"},
        {"usd", 1, LogLevel::Warning, "No package 1 for currency: usd"},
        {"stars", 0, LogLevel::Error, "No currency id found"},
        {"coins", 1, LogLevel::Warning, "In App Purchase needs the store: usd"},
    };
    for (const Refusal& r : refusals) {
        LogCapture log;
        EXPECT_FALSE(buy(r.id, r.index).called) << r.message;
        EXPECT_TRUE(log.contains(r.level, r.message)) << r.message;
    }
    EXPECT_EQ(quantity("coins"), 100);
}

TEST_F(CurrencyManagerTest, ThePanelHidesOptionsWithoutAPackageAndSettlesThroughItsButtons) {
    launchCurrencies();
    CurrencyManager::AddQuantity("coins", 150);
    CurrencyManager::ShowBuyCurrencyUI("gems");
    step(1);
    auto* panel = engine_->findObjectOfType<CurrencyPurchase>();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->optionPanels[0].buyButton->gameObject().activeSelf());
    // gems has a single package, so options 1 and 2 have nothing to sell.
    EXPECT_FALSE(panel->optionPanels[1].buyButton->gameObject().activeSelf());
    EXPECT_FALSE(panel->optionPanels[2].buyButton->gameObject().activeSelf());
    EXPECT_EQ(panel->optionPanels[0].currencySpendQuantityText->text, "120");
    EXPECT_TRUE(panel->pendingQuantities[0].qtPanel->activeSelf());
    // The header shows the holding of the currency to be paid with, here 150 coins, and a second
    // slot is not needed for one such currency.
    EXPECT_EQ(panel->pendingQuantities[0].currencyQt->text, "150");
    EXPECT_FALSE(panel->pendingQuantities[1].qtPanel->activeSelf());

    // 150 coins cover the price of 120, leaving 30.
    panel->optionPanels[0].buyButton->press();
    EXPECT_EQ(quantity("gems"), 10);
    EXPECT_EQ(quantity("coins"), 30);
    stepSeconds(0.6f);
    EXPECT_FALSE(engine_->findObjectOfType<CurrencyPurchase>());
}

TEST_F(CurrencyManagerTest, APanelPaidOnlyInRealMoneyHasNoHeader) {
    launch();
    Retention& kit = scenes::createKitObject(*engine_);
    IGCurrency coins = currency("coins");
    coins.packages = {{1, "usd", 1}, {2, "usd", 2}, {3, "usd", 3}};
    kit.currency.currencies = {coins, currency("usd", true)};
    step(2);
    CurrencyManager::ShowBuyCurrencyUI("coins");
    auto* panel = engine_->findObjectOfType<CurrencyPurchase>();
    step(1);
    panel = engine_->findObjectOfType<CurrencyPurchase>();
    ASSERT_TRUE(panel);
    // With usd as the sole price there is no holding to show, so the panel shrinks to its height
    // without the header.
    EXPECT_FLOAT_EQ(panel->rect->rect().height, panel->heightWithoutHeader);
    for (const auto& slot : panel->pendingQuantities) EXPECT_FALSE(slot.qtPanel->activeSelf());
    EXPECT_FALSE(panel->optionPanels[0].currencySpendImage->gameObject().activeSelf());
    // The copy's close button closes the copy, not the template.
    platform::GameObject* close = nullptr;
    for (auto& child : panel->gameObject().transform().children())
        if (child->name() == "Close") close = child.get();
    ASSERT_TRUE(close);
    close->getComponent<platform::Button>()->press();
    stepSeconds(0.6f);
    EXPECT_FALSE(engine_->findObjectOfType<CurrencyPurchase>());
}

}  // namespace
}  // namespace retention
