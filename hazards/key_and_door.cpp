/*
 * Keys and doors meet only through the static keyCount: a key adds one, a door spends one.
 */
#include "hazards/door.hpp"
#include "hazards/key.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics/physics.hpp"
#include "runner/game_scene_manager.hpp"

namespace hazards {

using runner::GameSceneManager;

void Key::onTriggerEnter(platform::Collider& other) {
    if (!other.gameObject().compareTag("Respawn")) return;
    // Stops at the maximum, since going past it would overflow a signed integer; the key still
    // disappears.
    if (GameSceneManager::keyCount < INT32_MAX) ++GameSceneManager::keyCount;
    engine().destroy(&gameObject());
}

void Door::onTriggerEnter(platform::Collider& other) {
    if (!other.gameObject().compareTag("Respawn") || GameSceneManager::keyCount < 1) return;
    --GameSceneManager::keyCount;
    engine().destroy(&gameObject());
}

}  // namespace hazards
