#pragma once
// StoreManager: the cannon store screen. On its first frame it builds one card per cannon into
// the scrolling strip "Card Holder"; every frame it shows the coins, and after a purchase it
// counts the shown amount down to the new record one coin at a time, over about
// `decrementTimeConstant` seconds whatever the price. The cards themselves buy and equip
// (BuyAndUseCard); the records are GameManager's.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/rendering/sprite.hpp"
#include "platform/ui/text.hpp"

namespace platform {
class GameObject;
}

namespace store {

class StoreManager : public platform::Behaviour<StoreManager> {
public:
    static inline platform::Ref<StoreManager> instance;

    platform::Ref<platform::GameObject> cardPanelTemplate;  // carries a CardPanel
    platform::Ref<platform::Text> coinCountText;
    platform::Ref<platform::GameObject> notEnoughCoinsPanel;
    bool justBoughtCannon = false;  // a purchase is being counted down
    std::int32_t temporaryCoinCount = 0;  // what the counter shows
    float decrementTimeConstant = 1;      // seconds one countdown takes
    float timeBetweenDecrement = 0.01f;   // seconds between countdown steps; set by each purchase
    platform::Ref<platform::GameObject> scrollArea;  // receives the scroll view
    platform::Ref<platform::GameObject> equippedCannonPanel;  // its first text names the equipped cannon
    float varScrollLength = 300;  // strip width per card
    float varScrollTransformX = 553;
    float varScrollTransformY = 0;
    float varScrollTransformZ = 0;

    // MakeInstance, MakeCardPanels, AddScrollAbilities, then the counter follows the record.
    void start() override;
    // The coin counter: follows the record, or starts the countdown after a purchase.
    void update() override;

    // Shows this cannon as the equipped one: the panel's first text and, when the object named
    // "cannonImage" sits under "Equiped Panel", its picture.
    void EquippedCannon(const std::string& cannonName, std::shared_ptr<const platform::Sprite> cannonImage);
    // Hides the singleton's not-enough-coins panel.
    void CloseNECPanel();

    void MakeInstance();
    void MakeCardPanels();
    void AddScrollAbilities();
    void DecrementCoins();

private:
    void showCoins();
    // The repeating countdown fires at most once a frame; each firing makes every step that
    // fell due since the last one, so a countdown keeps its interval of game time (and its
    // length of about decrementTimeConstant) even when the interval is shorter than a frame.
    void countdownTick();
    double countdownDue_ = 0;       // game time of the next step
    float countdownInterval_ = 0;   // the interval the running countdown was started with
};

}  // namespace store
