/*
 * Builds the store's strip of cards from the CannonArray and runs the coin counter. The counter
 * shows temporaryCoinCount, which normally follows GameManager::CoinCount. After a purchase
 * BuyAndUseCard has already lowered the record and set justBoughtCannon, so the shown amount stays
 * behind and update() starts a repeating countdown that lowers it coin by coin. When the two
 * amounts meet, the countdown cancels itself and the counter follows the record again.
 */
#include "store/store_manager.hpp"

#include <cmath>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "runner/game_manager.hpp"
#include "store/cannon.hpp"
#include "store/cannon_array.hpp"
#include "store/cannon_names.hpp"
#include "store/card_panel.hpp"

namespace store {

using platform::GameObject;
using platform::logWarning;
using runner::GameManager;

namespace {

constexpr std::string_view kCardHolder = "Card Holder";
// Key shared by invokeRepeating, isInvoking and cancelInvoke; all must use the same one, or the
// countdown could be started twice or never stopped.
constexpr std::string_view kCountdown = "DecrementCoins";

}  // namespace

// The shown amount starts equal to the record, so opening the store does not set off a countdown.
void StoreManager::start() {
    MakeInstance();
    MakeCardPanels();
    AddScrollAbilities();
    justBoughtCannon = false;
    temporaryCoinCount = GameManager::CoinCount;
}

void StoreManager::MakeInstance() {
    // A live instance is kept, so a second manager does not take its place; an emptied one is
    // replaced.
    if (!instance.get()) instance = this;
}

void StoreManager::MakeCardPanels() {
    CannonArray* cannons = CannonArray::find(engine());
    GameObject* holder = engine().find(kCardHolder);
    const GameObject* cardTemplate = cardPanelTemplate.get();
    if (!cannons || !holder || !cardTemplate) {
        logWarning(std::string("The store has no ") +
                   (!cannons ? "CannonArray" : !holder ? "\"Card Holder\"" : "card template") + "; no cards made");
        return;
    }
    for (size_t i = 0; i < cannons->cannonTemplates.size(); ++i) {
        const GameObject* cannon = cannons->cannonTemplates[i].get();
        if (!cannon) {
            logWarning("No cannon template at " + std::to_string(i) + "; no card made for it");
            continue;
        }
        GameObject& card = engine().instantiate(*cardTemplate);
        // StoreBot finds a card by this name, the cannon's name followed by " Panel".
        card.setName(cannon->name() + " Panel");
        card.transform().setParent(holder, true);
        card.transform().setLocalScale({1, 1, 1});
        auto* panel = card.getComponent<CardPanel>();
        if (!panel) {
            logWarning("The card template has no CardPanel");
            continue;
        }
        if (auto* t = panel->cannonName.get()) t->text = cannon->name();
        if (auto* image = panel->cannonImage.get()) {
            image->sprite = i < cannons->cannonImages.size() ? cannons->cannonImages[i] : nullptr;
            // Without a sprite there is no native size to take, so the image keeps the template's
            // size.
            if (image->sprite) image->setNativeSize();
            image->transform().setLocalScale({1, 1, 1});
        }
        if (auto* price = panel->cannonPrice.get()) {
            const auto* c = cannon->getComponent<Cannon>();
            price->text = c ? std::to_string(c->cost) : "";
        }
        const std::optional<int> number = cannonNumberFromName(cannon->name());
        platform::Button* button = panel->buyAndUseButton.get();
        platform::Text* label = button ? button->gameObject().getComponentInChildren<platform::Text>(true) : nullptr;
        // If the template's name is not a valid cannon name, the button keeps the text it had in
        // the card template.
        if (number && label) {
            // Cannon 0 leaves this pointer null, so the test for 0 in the next line has to come
            // before the dereference.
            const runner::StoredInt* owned = *number == 0 ? nullptr : GameManager::buyableCheck(*number);
            label->text = (*number == 0 || owned->get() != 0) ? "Use" : "Buy";
        }
    }
}

void StoreManager::AddScrollAbilities() {
    GameObject* area = scrollArea.get();
    GameObject* holder = engine().find(kCardHolder);
    auto* content = holder ? holder->getComponent<platform::RectTransform>() : nullptr;
    if (!area || !content) {
        logWarning("The store has no scroll area or no \"Card Holder\" rectangle; the strip does not scroll");
        return;
    }
    auto& scroll = area->addComponent<platform::ScrollRect>();
    scroll.vertical = false;
    scroll.movementType = platform::ScrollRect::MovementType::Elastic;
    const CannonArray* cannons = CannonArray::find(engine());
    const size_t count = cannons ? cannons->cannonTemplates.size() : 0;
    // The width counts every array entry, including empty slots that got no card: a
    // varScrollLength of 300 and 10 entries give 3000.
    content->sizeDelta = {varScrollLength * static_cast<float>(count), 0};
    scroll.content = content;
    // UI elements are placed by their anchored position; the local position is kept in step.
    holder->transform().setLocalPosition({varScrollTransformX, varScrollTransformY, varScrollTransformZ});
    content->anchoredPosition = {varScrollTransformX, varScrollTransformY};
}

void StoreManager::update() {
    // A purchase that leaves the record at or above the shown amount (coins added in the same
    // frame) has nothing to count down: follow the record again instead of holding forever.
    if (justBoughtCannon && !isInvoking(kCountdown) && GameManager::CoinCount >= temporaryCoinCount)
        justBoughtCannon = false;
    // While a purchase is being counted down the shown amount must not follow the record, or the
    // drop would appear in one jump.
    if (!justBoughtCannon) temporaryCoinCount = GameManager::CoinCount;
    showCoins();
    if (GameManager::CoinCount < temporaryCoinCount && !isInvoking(kCountdown)) {
        // Writing the test as a negated comparison also catches NaN; infinity would pass it and
        // needs the second check.
        if (!(timeBetweenDecrement > 0) || !std::isfinite(timeBetweenDecrement)) {
            // No usable step interval: show the record at once rather than never catching up.
            logWarning("Coin countdown interval " + std::to_string(timeBetweenDecrement) +
                       " is not usable; the counter jumps to the coins owned");
            temporaryCoinCount = GameManager::CoinCount;
            justBoughtCannon = false;
            return;
        }
        // The pace is copied at the start, so another purchase during a running countdown changes
        // timeBetweenDecrement but not the steps already under way; the countdown just runs on to
        // the lower record.
        countdownInterval_ = timeBetweenDecrement;
        countdownDue_ = engine().time().time;  // the first step at once
        invokeRepeating(kCountdown, [this] { countdownTick(); }, 0, timeBetweenDecrement);
    }
}

void StoreManager::countdownTick() {
    const double now = engine().time().time + 1e-9;  // a step due this instant is made now
    // One call makes every step that is due, so intervals shorter than a frame still keep pace:
    // with an interval of 0.01 and 0.05 passed, about five coins go at once. The due time advances
    // by the interval rather than restarting from now, so no time is lost between calls. The
    // isInvoking test ends the loop as soon as DecrementCoins() cancels the countdown.
    while (isInvoking(kCountdown) && countdownDue_ <= now) {
        DecrementCoins();
        countdownDue_ += countdownInterval_;
    }
}

// With 100 shown and 70 in the record, the thirtieth step reaches 70 and stops. The test is "at or
// above" rather than "equal", so coins added to the record midway also end the countdown.
void StoreManager::DecrementCoins() {
    --temporaryCoinCount;
    if (GameManager::CoinCount >= temporaryCoinCount) {
        cancelInvoke(kCountdown);
        justBoughtCannon = false;
    }
}

void StoreManager::showCoins() {
    if (auto* t = coinCountText.get()) t->text = std::to_string(temporaryCoinCount);
}

void StoreManager::EquippedCannon(const std::string& cannonName, std::shared_ptr<const platform::Sprite> cannonImage) {
    if (GameObject* panel = equippedCannonPanel.get())
        if (auto* text = panel->getComponentInChildren<platform::Text>(true)) text->text = cannonName;
    GameObject* picture = engine().find("cannonImage");
    // The picture is looked up by name across the scene, so its parent's name is checked before
    // its sprite is replaced.
    GameObject* parent = picture ? picture->transform().parent() : nullptr;
    if (parent && parent->name() == "Equiped Panel")
        if (auto* image = picture->getComponent<platform::Image>()) image->sprite = std::move(cannonImage);
}

void StoreManager::CloseNECPanel() {
    // Closes the panel of the registered instance, which need not be the object this was called
    // on.
    StoreManager* live = instance.get();
    if (GameObject* panel = live ? live->notEnoughCoinsPanel.get() : nullptr) panel->setActive(false);
}

}  // namespace store
