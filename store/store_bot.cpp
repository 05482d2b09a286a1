#include "store/store_bot.hpp"

#include <limits>
#include <optional>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/ui/button.hpp"
#include "runner/game_manager.hpp"
#include "store/cannon_array.hpp"
#include "store/cannon_names.hpp"
#include "store/cannon.hpp"
#include "store/card_panel.hpp"
#include "store/store_manager.hpp"

namespace store {

using runner::GameManager;

namespace {

platform::Button* cardButton(platform::Engine& engine, int n) {
    platform::GameObject* card = engine.find(cannonName(n) + " Panel");
    const CardPanel* panel = card ? card->getComponent<CardPanel>() : nullptr;
    platform::Button* button = panel ? panel->buyAndUseButton.get() : nullptr;
    // A card listens to its button from its creation hook on, the frame after the store made it.
    return button && button->usable() && button->onClick.listenerCount() > 0 ? button : nullptr;
}

bool owned(int n) { return n == 0 || GameManager::buyableCheck(n)->get() != 0; }

}  // namespace

void StoreBot::beforeFrame(platform::Engine& engine) {
    if (done_) return;
    StoreManager* store = StoreManager::instance.get();
    CannonArray* cannons = CannonArray::find(engine);
    if (!store || !cannons || !cardButton(engine, 0)) return;  // no store open, or its cards not made yet
    if (wait_ > 0) {
        --wait_;
        return;
    }
    if (store->justBoughtCannon) return;  // let the counter finish
    wait_ = config_.framesBetweenPresses;
    const int count = static_cast<int>(cannons->cannonTemplates.size());

    // The cheapest cannon not owned yet that the coins pay for.
    std::optional<int> cheapest;
    std::int32_t cheapestCost = std::numeric_limits<std::int32_t>::max();
    for (int n = 1; n < count && n < GameManager::kCannonCount; ++n) {
        if (owned(n)) continue;
        const platform::GameObject* t = cannons->cannonTemplates[n].get();
        const auto* c = t ? t->getComponent<Cannon>() : nullptr;
        if (!c || c->cost < 0 || c->cost > GameManager::CoinCount || c->cost >= cheapestCost) continue;
        cheapest = n;
        cheapestCost = c->cost;
    }
    if (cheapest) {
        if (platform::Button* b = cardButton(engine, *cheapest)) {
            const std::int32_t before = GameManager::CoinCount;
            b->press();
            if (owned(*cheapest)) {
                ++bought_;
                say("bought " + cannonName(*cheapest) + " for " + std::to_string(before - GameManager::CoinCount) +
                    " coins, " + std::to_string(GameManager::CoinCount) + " left");
            }
            return;
        }
    }
    // Nothing more to buy: equip the dearest cannon owned (the last one on the strip), then leave.
    int best = 0;
    for (int n = count - 1; n > 0; --n)
        if (n < GameManager::kCannonCount && owned(n)) {
            best = n;
            break;
        }
    if (GameManager::CANNON_INDEX_CHECK != best) {
        if (platform::Button* b = cardButton(engine, best)) {
            b->press();
            say("equipped " + std::to_string(GameManager::CANNON_INDEX_CHECK));
            return;
        }
    }
    platform::GameObject* back = engine.find(config_.backButton);
    platform::Button* b = back ? back->getComponent<platform::Button>() : nullptr;
    if (b && b->usable()) b->press();
    done_ = true;
    say("left the store");
}

}  // namespace store
