/*
 * Keeps live currency balances in memory and mirrors them into the settings store. Startup copies
 * the configured currencies into a map and loads each saved amount. From then on AddQuantity
 * limits, saves and announces a balance change, and a purchase is a run of checks followed by two
 * such calls. The static methods reach the map through the active instance, so awake has to run
 * before them.
 */
#include "retention/currency_manager.hpp"

#include <cstdint>
#include <limits>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/settings_store.hpp"
#include "retention/retention.hpp"
#include "retention/ui/currency_purchase.hpp"

namespace retention {

using namespace platform;

namespace {
CurrencyManager* live() {
    CurrencyManager* m = CurrencyManager::instance.get();
    if (!m) logError("CurrencyManager not active");
    return m;
}
}  // namespace

void CurrencyManager::awake() {
    instance = Ref<CurrencyManager>(this);
    Retention* kit = retention.get();
    if (!kit) return;
    // The saved amount is looked up under the currency's own id, with 0 as the default. If two
    // configured currencies share an id, emplace keeps the first record.
    for (const IGCurrency& configured : kit->currency.currencies) {
        IGCurrency record = configured;
        record.quantity = engine().prefs().getInt(record.id, 0);
        currencies.emplace(record.id, std::move(record));
    }
}

void CurrencyManager::AddOnCurrenciesChangeListener(std::function<void(const std::vector<IGCurrency>&)> listener) {
    CurrencyManager* m = live();
    if (!m) return;
    OnCurrenciesChange.add(std::move(listener));
    static const std::vector<IGCurrency> none;
    Retention* kit = m->retention.get();
    OnCurrenciesChange.invoke(kit ? kit->currency.currencies : none);
}

IGCurrency CurrencyManager::GetCurrencyDetails(const std::string& currencyId) {
    CurrencyManager* m = live();
    if (!m) return {};
    auto it = m->currencies.find(currencyId);
    if (it == m->currencies.end()) {
        logError("No currency id found");
        return {};
    }
    // This only warns: the record is still returned, and as a copy, so editing it does not change
    // the balance.
    if (it->second.iap) logWarning("In App Purchase has no quantity: " + currencyId);
    return it->second;
}

void CurrencyManager::AddQuantity(const std::string& currencyId, int quantity) {
    CurrencyManager* m = live();
    if (!m) return;
    auto it = m->currencies.find(currencyId);
    if (it == m->currencies.end()) {
        logError("No currency id found");
        return;
    }
    // The sum is formed in 64 bits because an int addition could overflow before the limits are
    // tested. 2147483600 + 100 gives 2147483700 and is cut to 2147483647; 30 - 50 gives -20 and
    // becomes 0.
    int64_t next = int64_t(it->second.quantity) + quantity;
    if (next < 0) {
        logWarning("Currency can't go below 0.");
        next = 0;
    } else if (next > std::numeric_limits<int32_t>::max()) {
        logWarning("Currency can't go above " + std::to_string(std::numeric_limits<int32_t>::max()) + ".");
        next = std::numeric_limits<int32_t>::max();
    }
    it->second.quantity = static_cast<int>(next);
    m->engine().prefs().setInt(currencyId, it->second.quantity);
    // Listeners run after the save and receive a list holding just the changed record, not the
    // whole set of currencies.
    if (!OnCurrenciesChange.empty()) {
        const std::vector<IGCurrency> changed{it->second};
        OnCurrenciesChange.invoke(changed);
    }
}

void CurrencyManager::BuyCurrency(const std::string& currencyId, int packageIndex, OnCurrencyBought onBought) {
    CurrencyManager* m = live();
    if (!m) return;
    auto bought = m->currencies.find(currencyId);
    if (bought == m->currencies.end()) {
        logError("No currency id found");
        return;
    }
    const auto& packages = bought->second.packages;
    if (packageIndex < 0 || size_t(packageIndex) >= packages.size()) {
        logWarning("No package " + std::to_string(packageIndex) + " for currency: " + currencyId);
        return;
    }
    const BuyPackage package = packages[size_t(packageIndex)];
    auto spent = m->currencies.find(package.currencySpendId);
    if (spent == m->currencies.end()) {
        logError("No currency id found");
        return;
    }
    if (spent->second.id == bought->second.id) {
        logError("Buy and Spend currency can't be same!");
        return;
    }
    if (bought->second.iap) {
        logWarning("In App Purchase Item can't be bought");
        return;
    }
    if (spent->second.iap) {
        // Paying with real money needs the platform's store, which the kit does not talk to.
        logWarning("In App Purchase needs the store: " + package.currencySpendId);
        return;
    }
    // Holding exactly the price is enough: 100 held against a price of 100 goes through and leaves
    // 0.
    if (spent->second.quantity < package.currencySpendQuantity) {
        if (onBought) onBought(false, bought->second, spent->second);
        return;
    }
    // Each call saves and raises the change event by itself, so listeners see the price taken
    // before the bought amount arrives. The records for the completion are looked up afterwards so
    // that they carry the new quantities.
    AddQuantity(package.currencySpendId, -package.currencySpendQuantity);
    AddQuantity(currencyId, package.currencyBuyQuantity);
    if (onBought) onBought(true, m->currencies[currencyId], m->currencies[package.currencySpendId]);
}

void CurrencyManager::ShowBuyCurrencyUI(const std::string& currencyId) {
    CurrencyManager* m = live();
    if (!m) return;
    // The id is checked before the template is instantiated, so an unknown one leaves no unfilled
    // panel on the canvas.
    if (!m->isConfigured(currencyId)) {
        logError("No currency id found");
        return;
    }
    GameObject* tmpl = m->buyPanelTemplate.get();
    if (!tmpl) {
        logError("CurrencyManager has no purchase panel template");
        return;
    }
    Retention* kit = m->retention.get();
    GameObject& panel = m->engine().instantiate(*tmpl, kit ? kit->canvas.get() : nullptr);
    if (auto* purchase = panel.getComponent<CurrencyPurchase>()) purchase->Fill(currencyId);
}

}  // namespace retention
