/*
 * Polls the coin count and sounds once per rise, however large.
 */
#include "scenes/coin_chime.hpp"

#include "platform/core/engine.hpp"
#include "runner/audio_manager.hpp"
#include "runner/game_manager.hpp"

namespace scenes {

// Coins already banked at the start make no sound.
void CoinChime::start() { last_ = runner::GameManager::CoinCount.get(); }

void CoinChime::update() {
    const std::int32_t now = runner::GameManager::CoinCount.get();
    if (now > last_) runner::AudioManager::PlayInScene(engine(), runner::kSoundReward);
    last_ = now;
}

}  // namespace scenes
