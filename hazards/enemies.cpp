/*
 * Gives 2D enemies a random facing and random firing times. Each frame EShoot passes through
 * ShieldOn to ShootMethod and Shoot, and only then counts the timer down.
 */
#include "hazards/enemy_controller.hpp"
#include "hazards/enemy_shoots.hpp"

#include "platform/core/random.hpp"
#include "platform/physics/physics2d.hpp"
#include "runner/audio_manager.hpp"

namespace hazards {

using namespace platform;

void EnemyController::start() { direction = engine().random().range(0.0f, 1.0f) > 0.5f ? Vec2(1, 0) : Vec2(-1, 0); }

void EnemyShoots::start() {
    Random& r = engine().random();
    // The upper bounds are exclusive: a cooldown of 4 to 7, a shootProb of 1 or 2, and a first
    // wait of 2 to 10.
    SHOOT_COOLDOWN = float(r.range(4, 8));
    shootProb = float(r.range(1, 3));
    shootTimer = float(r.range(2, 11));
}

void EnemyShoots::EShoot() {
    ShieldOn();
    shootTimer -= engine().time().deltaTime;
    if (transform().position().y < kFallLimit) engine().destroy(&gameObject());
}

void EnemyShoots::ShieldOn() {
    // shootProb is drawn again each frame until it is 2, then stays there. The timer runs
    // meanwhile, so an enemy armed late may fire on its next frame.
    if (shootProb >= 2)
        ShootMethod();
    else
        shootProb = float(engine().random().range(1, 3));
}

void EnemyShoots::ShootMethod() {
    if (shootTimer > 0) return;
    shootTimer = SHOOT_COOLDOWN;
    runner::AudioManager::PlayInScene(engine(), runner::kSoundLaserShotEnemy);
    if (GameObject* fx = effect.get()) {
        const GameObject* muzzle = muzzleFlashEnemyPosition.get();
        engine().instantiate(*fx, muzzle ? muzzle->transform().position() : transform().position(), kIdentityRotation);
    }
    Shoot();
}

void EnemyShoots::Shoot() {
    if (engine().time().timeScale == 0) return;
    if (GameObject* bullet = bulletTemplate.get())
        engine().instantiate(*bullet, transform().position(), bullet->transform().rotation());
}

void EnemyShoots::onTriggerEnter2D(Collider2D& other) {
    if (!GroundTagName.empty() && other.gameObject().compareTag(GroundTagName)) engine().destroy(&gameObject());
}

}  // namespace hazards
