/*
 * Handles the player taking a coin. start() finds the player and the scene manager by tag;
 * onTriggerEnter() then banks the coin and updates the run's multiplier and score. A missing
 * object just skips its own part.
 */
#include "runner/coin_collectable.hpp"

#include <cmath>

#include "platform/core/log.hpp"
#include "platform/physics/physics.hpp"
#include "runner/audio_manager.hpp"
#include "runner/game_manager.hpp"
#include "runner/game_scene_manager.hpp"
#include "runner/player_controller.hpp"

namespace runner {

void CoinCollectable::start() {
    scoreBonus = 1;
    platform::Engine& e = engine();
    if (platform::GameObject* p = e.findWithTag("Player")) player = p->getComponent<PlayerController>();
    if (platform::GameObject* g = e.findWithTag("GM")) GSM = g->getComponent<GameSceneManager>();
}

void CoinCollectable::onTriggerEnter(platform::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    platform::Engine& e = engine();
    GameManager::CoinCount.add(1);
    if (platform::GameObject* dust = dustCloud.get())
        e.instantiate(*dust, transform().position(), platform::quatFromEulerDegrees(platform::Vec3(0, 90, 90)));
    e.destroy(&gameObject());
    AudioManager::PlayInScene(e, "Coin_Collect");
    PlayerController* p = player.get();
    if (GameSceneManager* g = GSM.get()) {
        // The combo is the player's score cut to a whole number, read before AddScore() below is
        // called. With a multiplier of 10, a bonus of 1 and a score of 2.7, the result is 10 + 1 +
        // 2 = 13.
        const float combo = p ? std::trunc(p->score) : 0.0f;
        g->scoreMultiplier = g->scoreMultiplier + std::trunc(scoreBonus) + combo;
    }
    if (p) p->AddScore(p->score);
}

}  // namespace runner
