/*
 * Fills and runs the pop-up in which a player picks one of a currency's packages. Fill matches
 * packages to option rows by position, collects the currencies they are paid in and hooks each
 * row's button to CurrencyManager::BuyCurrency. spendIds_ carries that collection over to
 * CalculateCurrQuantity, which shows the holdings and runs again when a purchase answers. The
 * panel then closes whether or not the purchase went through, and a toast tells the result.
 */
#include "retention/ui/currency_purchase.hpp"

#include <algorithm>
#include <cctype>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/ui/tween.hpp"
#include "retention/currency_manager.hpp"
#include "retention/toast.hpp"

namespace retention {

using namespace platform;

namespace {

// What a player sees of a real-money price: the currency's sign and two decimals, "$1.00";
// a currency without a known sign shows its id, "CHF 2.00".
std::string moneyText(const IGCurrency& money, int amount) {
    std::string id = money.id;
    // The parameter is an unsigned char because tolower and toupper are undefined for negative
    // values, which a plain char can hold.
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const std::string sign = id == "usd" ? "$" : id == "eur" ? "\u20ac" : id == "gbp" ? "\u00a3" : id == "jpy" ? "\u00a5" : "";
    std::string upper = money.id;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    // The amount counts whole units and the decimals are fixed text: "EUR" with 5 gives "€5.00".
    return (sign.empty() ? upper + " " : sign) + std::to_string(amount) + ".00";
}

}  // namespace

void CurrencyPurchase::awake() {
    rect = Ref<RectTransform>(gameObject().getComponent<RectTransform>());
    // Starts invisible so that the tween in start has something to grow from.
    transform().setLocalScale(Vec3(0));
}

void CurrencyPurchase::start() {
    engine().tweens().scale(gameObject().ref(), Vec3(1), 0.5f).setEase(Ease::OutBack);
}

void CurrencyPurchase::Close() {
    // A purchase answer and a close click can both arrive during the half-second shrink; the flag
    // keeps that to one tween and one destroy.
    if (closing_) return;
    closing_ = true;
    Ref<GameObject> self = gameObject().ref();
    engine().tweens().scale(self, Vec3(0), 0.5f).setEase(Ease::InBack).setOnComplete([self] {
        if (GameObject* g = self.get()) platform::engine().destroy(g);
    });
}

void CurrencyPurchase::CalculateCurrQuantity() {
    // Slot j shows spendIds_[j], and the shorter list sets the limit: with three currencies and
    // two slots the third is not shown, and with one currency the second slot is left as it was.
    for (size_t j = 0; j < spendIds_.size() && j < pendingQuantities.size(); ++j) {
        const IGCurrency c = CurrencyManager::GetCurrencyDetails(spendIds_[j]);
        const PendingQuanity& slot = pendingQuantities[j];
        if (auto* img = slot.currencyImage.get()) img->sprite = c.singleImage;
        if (auto* txt = slot.currencyQt.get()) txt->text = std::to_string(c.quantity);
        if (auto* p = slot.qtPanel.get()) p->setActive(true);
    }
}

void CurrencyPurchase::Fill(const std::string& currencyId) {
    // Fill may be called before awake has run, so the rectangle is looked up here when it is still
    // empty.
    if (!rect) rect = Ref<RectTransform>(gameObject().getComponent<RectTransform>());
    const IGCurrency bought = CurrencyManager::GetCurrencyDetails(currencyId);
    if (auto* t = titleText.get()) t->text = "Buy " + (bought.name.empty() ? bought.id : bought.name);
    // Emptied first so that filling the panel again does not keep the currencies of the previous
    // one.
    spendIds_.clear();
    // Only a shortage is reported. With three options and two packages the third row is hidden;
    // packages beyond the last option are left out without a message.
    if (bought.packages.size() < optionPanels.size())
        logWarning("Currency " + currencyId + " has " + std::to_string(bought.packages.size()) + " packages for " +
                   std::to_string(optionPanels.size()) + " options; the others are hidden");
    Ref<CurrencyPurchase> self(this);
    for (size_t i = 0; i < optionPanels.size(); ++i) {
        const SinglePanel& option = optionPanels[i];
        Button* button = option.buyButton.get();
        if (i >= bought.packages.size()) {
            if (button) button->gameObject().setActive(false);
            continue;
        }
        const BuyPackage& pkg = bought.packages[i];
        if (auto* t = option.currencyBuyQuantityText.get()) t->text = std::to_string(pkg.currencyBuyQuantity);
        if (auto* img = option.currencyBuyImage.get()) img->sprite = bought.bundleImage;
        const IGCurrency spend = CurrencyManager::GetCurrencyDetails(pkg.currencySpendId);
        if (auto* t = option.currencySpendQuantityText.get())
            t->text = spend.iap ? moneyText(spend, pkg.currencySpendQuantity) : std::to_string(pkg.currencySpendQuantity);
        if (auto* img = option.currencySpendImage.get()) {
            // A real-money price already carries its sign or id in the text, so it needs no
            // picture.
            if (spend.iap) {
                img->gameObject().setActive(false);
            } else {
                img->sprite = spend.singleImage;
            }
        }
        // Keeps each in-game currency once, in order of first use: packages paid in gems, coins
        // and gems again give gems, coins. Real money is left out because the player has no
        // holdings of it to show.
        if (!spend.iap && std::find(spendIds_.begin(), spendIds_.end(), spend.id) == spendIds_.end())
            spendIds_.push_back(spend.id);
        if (!button) continue;
        button->onClick.removeAllListeners();
        const int index = int(i);
        // Made into strings of their own for the handler: pkg refers into bought, which is gone
        // once Fill returns.
        const std::string buyText = std::to_string(pkg.currencyBuyQuantity);
        const std::string spendText = std::to_string(pkg.currencySpendQuantity);
        const bool realMoney = spend.iap;
        // index is the package's position in the currency's list, which BuyCurrency receives as
        // its choice, so rows and packages must keep the same order.
        button->onClick.addListener([self, currencyId, index, buyText, spendText, realMoney] {
            log("Bought : " + buyText + " for: " + spendText);
            // Real money goes through the platform's store, which the kit leaves to the game.
            if (realMoney) Toast::Show("Real-money purchases need the store", 2.0f);
            CurrencyManager::BuyCurrency(currencyId, index, [self](bool status, IGCurrency got, IGCurrency) {
                if (CurrencyPurchase* p = self.get()) {
                    // Refreshed before closing, so the holdings shown while the panel shrinks are
                    // the ones after the purchase. If the panel is already gone, the toast still
                    // appears.
                    p->CalculateCurrQuantity();
                    p->Close();
                }
                Toast::Show(status ? got.name + " Bought" : "Not enough money!", 2.0f);
            });
        });
    }
    // Has to follow the loop, since spendIds_ is complete only now. If it stayed empty there are
    // no holdings to show, and the panel is cut to the height without that header.
    CalculateCurrQuantity();
    if (spendIds_.empty())
        if (RectTransform* r = rect.get()) r->setSizeWithCurrentAnchors(RectTransform::Axis::Vertical, heightWithoutHeader);
}

}  // namespace retention
