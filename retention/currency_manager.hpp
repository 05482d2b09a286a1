#pragma once
// CurrencyManager: the game's in-game currencies, their quantities (kept in the settings store
// under each currency's id), their buy packages and the change event.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "retention/kit_event.hpp"
#include "retention/settings.hpp"

namespace retention {

class Retention;

class CurrencyManager : public platform::Behaviour<CurrencyManager> {
public:
    using OnCurrencyBought = std::function<void(bool status, IGCurrency bought, IGCurrency spent)>;

    static inline platform::Ref<CurrencyManager> instance;
    static inline KitEvent<const std::vector<IGCurrency>&> OnCurrenciesChange;

    platform::Ref<Retention> retention;
    std::map<std::string, IGCurrency> currencies;          // live records by id
    platform::Ref<platform::GameObject> buyPanelTemplate;  // carries CurrencyPurchase

    void awake() override;

    // Adds the listener, then runs every listener with the configured currency records.
    static void AddOnCurrenciesChangeListener(std::function<void(const std::vector<IGCurrency>&)> listener);
    // The live record; an unknown id gives an empty record (error).
    static IGCurrency GetCurrencyDetails(const std::string& currencyId);
    // Adds a signed amount; the result is kept within 0 .. the largest int. Only configured
    // currencies are changed: any other id is refused, so no other setting can be overwritten.
    static void AddQuantity(const std::string& currencyId, int quantity);
    // Buys package packageIndex of the currency: takes its price in the spend currency, adds the
    // bought amount and calls the completion with (status, bought record, spent record); a
    // player who holds less than the price gets status false and keeps everything.
    static void BuyCurrency(const std::string& currencyId, int packageIndex, OnCurrencyBought onBought);
    // Opens the purchase panel for the currency under the kit's canvas.
    static void ShowBuyCurrencyUI(const std::string& currencyId);

    bool isConfigured(const std::string& currencyId) const { return currencies.count(currencyId) > 0; }
};

}  // namespace retention
