/*
 * Compares the bearing to the target with the field of view in each update and either fires
 * volleys on a timer or keeps beams alive. Both modes spawn through SpawnProjectiles, which
 * records what it made in m_lastProjectiles; for beams, an empty list means that none is on.
 */
#include "hazards/shooting_system.hpp"

#include "hazards/find_player.hpp"
#include "hazards/projectiles.hpp"

namespace hazards {

using namespace platform;

void ShootingSystem::start() {
    player = findRunnerPlayer(engine());
    m_target = player ? &player->gameObject() : nullptr;
    m_lastProjectiles.reserve(projectileSpawns.size());  // a volley, made in play
}

float ShootingSystem::bearingTo(const GameObject& target) const {
    const Quat look = lookRotation(target.transform().position() - transform().position(), Vec3(0, 1, 0));
    return angleBetween(transform().rotation(), look);
}

void ShootingSystem::update() {
    GameObject* target = m_target.get();
    if (!target) {
        // Only beams are withdrawn; discrete shots already in flight carry on.
        if (beam) RemoveLastProjectiles();
        return;
    }
    const float bearing = bearingTo(*target);
    if (beam) {
        if (m_lastProjectiles.empty()) {
            // A bearing exactly equal to fieldOfView changes nothing, as both tests are strict.
            if (bearing < fieldOfView) SpawnProjectiles();
        } else if (bearing > fieldOfView) {
            RemoveLastProjectiles();
        }
        return;
    }
    m_fireTimer += engine().time().deltaTime;
    if (m_fireTimer >= fireRate && bearing < fieldOfView) {
        SpawnProjectiles();
        m_fireTimer = 0;
    }
}

void ShootingSystem::SpawnProjectiles() {
    GameObject* templ = projectile.get();
    if (!templ) return;
    // Forgets the previous volley without destroying it, so beams must go through
    // RemoveLastProjectiles first.
    m_lastProjectiles.clear();
    for (const auto& spawnRef : projectileSpawns) {
        GameObject* spawn = spawnRef.get();
        if (!spawn) continue;
        GameObject& made = engine().instantiate(*templ, spawn->transform().position(), spawn->transform().rotation());
        // The spawn point, not the turret, is passed as launcher, so a beam starts at it and
        // follows its forward axis.
        if (auto* p = made.getComponent<BaseProjectile>()) p->FireProjectile(spawn, m_target.get(), damage, fireRate);
        m_lastProjectiles.emplace_back(&made);
    }
}

void ShootingSystem::RemoveLastProjectiles() {
    for (const auto& p : m_lastProjectiles) engine().destroy(p);
    m_lastProjectiles.clear();
}

}  // namespace hazards
