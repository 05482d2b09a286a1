/*
 * Turns a press on a store card's button into equipping or buying a cannon. awake() hooks the
 * handler to the button, and each press reads the card's label again and converts it to a cannon
 * number, so the card stores no cannon of its own. A purchase updates the owned record, the coins
 * and the equipped index in GameManager, then gives StoreManager the pace of the coin countdown.
 * Equipping and buying both end in StoreManager::EquippedCannon.
 */
#include "store/buy_and_use_card.hpp"

#include <optional>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "runner/game_manager.hpp"
#include "store/cannon_array.hpp"
#include "store/cannon_names.hpp"
#include "store/card_panel.hpp"
#include "store/store_manager.hpp"

namespace store {

using platform::logWarning;
using runner::GameManager;

void BuyAndUseCard::awake() {
    currentButton = gameObject().getComponent<platform::Button>();
    if (platform::Button* button = currentButton.get()) {
        platform::Ref<BuyAndUseCard> self = this;
        // The listener captures a Ref instead of a raw pointer, so a press that comes after the
        // Ref has emptied does nothing.
        button->onClick.addListener([self] {
            if (BuyAndUseCard* card = self.get()) card->CheckButtonInfo();
        });
    } else {
        logWarning("BuyAndUseCard on \"" + gameObject().name() + "\" has no button on its object");
    }
}

void BuyAndUseCard::CheckButtonInfo() {
    const CardPanel* panel = gameObject().getComponentInParent<CardPanel>();
    const platform::Text* nameLabel = panel ? panel->cannonName.get() : nullptr;
    if (!nameLabel) {
        logWarning("Store card \"" + gameObject().name() + "\" has no cannon name label");
        return;
    }
    const std::optional<int> number = cannonNumberFromName(nameLabel->text);
    if (!number) return;  // not a cannon card
    const int n = *number;

    StoreManager* store = StoreManager::instance.get();
    CannonArray* cannons = CannonArray::find(engine());
    if (!store || !cannons) {
        logWarning(std::string("Store card pressed without a ") + (!store ? "StoreManager" : "CannonArray"));
        return;
    }
    // The number comes from label text, not from the arrays, so both are checked here before they
    // are indexed below.
    if (static_cast<size_t>(n) >= cannons->cannonTemplates.size() ||
        static_cast<size_t>(n) >= cannons->cannonImages.size() || !cannons->cannonTemplates[n].get()) {
        logWarning("The store has no cannon " + std::to_string(n) + " in its arrays; the card does nothing");
        return;
    }
    const std::string templateName = cannons->cannonTemplates[n]->name();

    // Cannon 0 counts as owned without its record being read, so it goes straight to the equip
    // branch.
    if (n != 0 && GameManager::buyableCheck(n)->get() == 0) {
        const std::optional<std::int32_t> price = cannons->costAt(n);
        if (!price || *price < 0) {
            logWarning("Cannon \"" + templateName + "\" has no usable price; it is not bought");
            return;
        }
        // Exactly enough coins will do: 50 coins buy a cannon priced 50 and leave 0.
        if (GameManager::CoinCount < *price) {
            if (platform::GameObject* nec = store->notEnoughCoinsPanel.get()) nec->setActive(true);
            return;
        }
        *GameManager::buyableCheck(n) = 1;
        if (platform::Button* button = currentButton.get())
            if (auto* label = button->gameObject().getComponentInChildren<platform::Text>(true)) label->text = "Use";
        GameManager::CoinCount -= *price;
        GameManager::CANNON_INDEX_CHECK = n;
        if (*price > 0) {  // a free cannon has nothing to count down
            store->justBoughtCannon = true;
            // Dividing by the price makes a countdown last about decrementTimeConstant at any
            // price: a constant of 2 and a price of 50 give 0.04 per coin.
            store->timeBetweenDecrement = store->decrementTimeConstant / static_cast<float>(*price);
        }
    } else {
        GameManager::CANNON_INDEX_CHECK = n;
    }
    store->EquippedCannon(templateName, cannons->cannonImages[n]);
}

}  // namespace store
