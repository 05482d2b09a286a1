#pragma once
// CurrencyPurchase: the pop-up that lists a currency's buy packages, what each costs and the
// player's holdings of the paying currencies. Made by CurrencyManager::ShowBuyCurrencyUI.
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

namespace retention {

struct SinglePanel {
    platform::Ref<platform::Button> buyButton;  // its object is the option's row
    platform::Ref<platform::Text> currencyBuyQuantityText;
    platform::Ref<platform::Image> currencyBuyImage;
    platform::Ref<platform::Text> currencySpendQuantityText;
    platform::Ref<platform::Image> currencySpendImage;
};

struct PendingQuanity {
    platform::Ref<platform::GameObject> qtPanel;
    platform::Ref<platform::Image> currencyImage;
    platform::Ref<platform::Text> currencyQt;
};

class CurrencyPurchase : public platform::Behaviour<CurrencyPurchase> {
public:
    std::vector<SinglePanel> optionPanels;
    std::vector<PendingQuanity> pendingQuantities;
    float heightWithoutHeader = 0;
    platform::Ref<platform::Text> titleText;  // "Buy <currency name>", when the panel has a title
    platform::Ref<platform::RectTransform> rect;

    void awake() override;  // remembers its rectangle, starts at scale 0
    void start() override;  // grows to full size with an overshoot

    // Lays the panel out for the currency's packages. Options without a package are hidden.
    void Fill(const std::string& currencyId);
    // Shrinks away and destroys the panel.
    void Close();

    // The header refresh: holdings of every listed spend currency.
    void CalculateCurrQuantity();

private:
    std::vector<std::string> spendIds_;
    bool closing_ = false;
};

}  // namespace retention
