/*
 * Moves the player along its right axis each physics step on an eased speed ramp, and turns input
 * actions into jumps, thrust, teleports, gravity changes and shots. awake() sets the ramp's speeds
 * before start() takes currentSpeed as the ramp's beginning and looks up the scene manager.
 * Collisions feed the input side: touching ground refills the fuel and canJump, which the actions
 * then spend. A deadly hit stops the player at once but raises OnHitSpike a second later. The
 * timed parts are sequences that hold a Ref and look the player up again after each wait, since it
 * may be gone by then.
 */
#include "runner/player_controller.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/physics/physics.hpp"
#include "platform/rendering/mesh_renderer.hpp"
#include "platform/ui/text.hpp"
#include "runner/bullet_controller.hpp"
#include "runner/game_scene_manager.hpp"
#include "runner/audio_manager.hpp"
#include "runner/spike_controller.hpp"

namespace runner {

using platform::Vec3;

namespace {
bool isBound(const platform::GameObject& g) { return g.name() == "Bound" || g.compareTag("Bound"); }

// hitDeadly starts this under the name "GameOver"; beginNewLife uses that name to cancel it before
// the event is raised.
platform::Sequence gameOverAfterHit(platform::Ref<PlayerController> self) {
    co_await platform::WaitSeconds{1};
    if (PlayerController* p = self.get()) p->OnHitSpike.raise();
}

// The shield is steady for 7 s, then blinks six times, 0.25 s on and 0.25 s off: 7 + 6 * 0.5 = 10
// s. isPlumber holds through the blinking and is cleared last.
platform::Sequence superStar(platform::Ref<PlayerController> self) {
    auto setShield = [&](bool on) {
        if (PlayerController* p = self.get())
            if (platform::GameObject* s = p->Shield.get()) s->setActive(on);
    };
    if (PlayerController* p = self.get()) {
        // With both ends of the ramp equal, fixedUpdate keeps computing 12. The sequence does not
        // put the earlier speeds back when it ends.
        p->currentSpeed = p->minSpeed = p->maxSpeed = 12;
        p->isPlumber = true;
        platform::log("Super is True!");
    }
    setShield(true);
    co_await platform::WaitSeconds{7};
    for (int i = 0; i < 6; ++i) {
        setShield(true);
        co_await platform::WaitSeconds{0.25f};
        setShield(false);
        co_await platform::WaitSeconds{0.25f};
    }
    setShield(false);
    if (PlayerController* p = self.get()) p->isPlumber = false;
}

// The combo's time window: 1.25 s without another AddScore hides the text and drops the combo to
// zero.
platform::Sequence multiScoreThing(platform::Ref<PlayerController> self) {
    auto bonusText = [&]() -> platform::Text* {
        PlayerController* p = self.get();
        GameSceneManager* gsm = p ? p->GSM.get() : nullptr;
        return gsm ? gsm->bonusScoreText.get() : nullptr;
    };
    if (platform::Text* t = bonusText()) t->setEnabled(true);
    co_await platform::WaitSeconds{1.25f};
    if (platform::Text* t = bonusText()) t->setEnabled(false);
    if (PlayerController* p = self.get()) {
        p->megaScore = 0;
        p->score = 0;
    }
}
}  // namespace

float PlayerController::smoothstep(float a, float b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float s = t * t * (3 - 2 * t);
    return a + (b - a) * s;
}

void PlayerController::awake() {
    // These replace whatever speeds the fields held before, including the header's defaults.
    minSpeed = 15;
    maxSpeed = 25;
    currentSpeed = 15;
    // Gravity outlives a scene: a flip made in an earlier scene is undone here.
    platform::PhysicsWorld& physics = engine().physics();
    if (physics.gravity().y > 0) physics.setGravity(-physics.gravity());
}

void PlayerController::start() {
    time = 0;
    minSpeed = currentSpeed;
    if (platform::GameObject* gm = engine().findWithTag("GM")) GSM = gm->getComponent<GameSceneManager>();
    if (!GSM) platform::logWarning("PlayerController: no GameSceneManager on an object tagged \"GM\"");
    rb = gameObject().getComponent<platform::Rigidbody>();
    // A kinematic body is not moved by gravity or forces; start() leaves it that way.
    if (platform::Rigidbody* body = rb.get())
        body->isKinematic = true;
    else
        platform::logWarning("PlayerController: the player has no rigid body");
    // Held from the first frame until the run starts: the scene manager's frame comes after
    // this frame's physics steps, which would otherwise already move the player.
    if (GSM && !GameSceneManager::gameStarted) setEnabled(false);
}

void PlayerController::fixedUpdate() {
    const float h = engine().time().deltaTime;
    platform::Transform& t = transform();
    t.setLocalPosition(t.localPosition() + t.right() * (currentSpeed * h));
    // A ramp of no length is already at its end (no 0/0).
    const float progress = accelerationTime > 0 ? time / accelerationTime : 1.0f;
    // Computed after the move, so a new speed takes effect on the next step. A NaN progress counts
    // as a finished ramp.
    currentSpeed = smoothstep(minSpeed, maxSpeed, std::isnan(progress) ? 1.0f : progress);
    time += h;
}

void PlayerController::onCollisionEnter(const platform::Collision& collision) {
    platform::GameObject* other = collision.gameObject.get();
    if (!other) return;
    const bool deadly = other->getComponent<SpikeController>() != nullptr;
    // Without a subscriber to OnHitSpike a deadly contact does nothing, as nobody would handle the
    // game over. An invulnerable player destroys the deadly object instead.
    if (deadly && !isPlumber && !hitThisLife_ && OnHitSpike.hasSubscribers()) hitDeadly();
    if (isPlumber && deadly) engine().destroy(other);
    if (isBound(*other)) {
        currentFuel = 100;
        canJump = true;
    }
}

void PlayerController::hitDeadly() {
    platform::Engine& e = engine();
    // Set first, so that further contacts during the one-second wait do not come back here.
    hitThisLife_ = true;
    startSequence(gameOverAfterHit(platform::Ref<PlayerController>(this)), "GameOver");
    if (platform::GameObject* effect = deathParticle.get())
        e.instantiate(*effect, transform().position() + Vec3(0, -0.8f, 0), platform::kIdentityRotation);
    if (platform::MeshRenderer* m = meshColor.get()) m->setEnabled(false);
    if (platform::Collider* c = playerCollider.get()) c->setEnabled(false);
    if (platform::Rigidbody* body = rb.get()) body->isKinematic = true;
    for (platform::GameObject* g : {renderTrail.get(), playerBallColor.get(), playerBallShadow.get()})
        if (g) g->setActive(false);
    // All three must be zero: fixedUpdate recomputes currentSpeed from the other two and would set
    // the player moving again.
    minSpeed = maxSpeed = currentSpeed = 0;
    AudioManager::PlayInScene(e, "Thud");
}

void PlayerController::onTriggerEnter(platform::Collider& other) {
    if (isBound(other.gameObject())) inWinBlock = true;
}

// ---------------------------------------------------------------- input actions

void PlayerController::jump() {
    if (platform::Rigidbody* body = rb.get()) {
        Vec3 v = body->velocity();
        // Clearing the vertical speed first gives each jump the same launch speed, whether the
        // player was rising or falling.
        v.y = 0;
        body->setVelocity(v);
        body->addForce(Vec3(0, JUMP_SPEED, 0), platform::ForceMode::VelocityChange);
    }
    AudioManager::PlayInScene(engine(), "Jump");
}

// Spends a jump when it returns true. From the ground the first press takes canJump and arms
// doubleJump, the second takes doubleJump, and the third is refused until ground sets canJump
// again.
bool PlayerController::useJumpGate() {
    if (canJump) {
        canJump = false;
        doubleJump = true;
        return true;
    }
    if (doubleJump) {
        doubleJump = false;
        return true;
    }
    return false;
}

void PlayerController::ProcessInputJumpOnce() {
    if (!canJump) return;
    jump();
    canJump = false;
}

void PlayerController::ProcessInputDoubleJump() {
    if (useJumpGate()) jump();
}

void PlayerController::ProcessInputJump4ever() {
    if (platform::Rigidbody* body = rb.get()) body->addForce(Vec3(0, JUMP_SPEED, 0), platform::ForceMode::Impulse);
    AudioManager::PlayInScene(engine(), "Jump");
}

void PlayerController::ProcessInputJetPack() {
    if (!(currentFuel > 0)) return;
    const float dt = engine().time().deltaTime;
    if (platform::Rigidbody* body = rb.get()) {
        // With the header's defaults and a 1/60 s frame, the limits are vy + 1.33 and 8.33: vy = 0
        // gives 1.33, vy = 10 gives 8.33 and vy = -5 gives 0.
        const float vy = body->velocity().y;
        // A thrust that would point down (while falling fast) pushes nothing: a jet pack never
        // speeds up a fall.
        const float thrust = std::max(0.0f, std::min(vy + FLY_ACCELERATION * dt, FLY_SPEED * dt));
        body->addForce(Vec3(0, thrust, 0), platform::ForceMode::Impulse);
    }
    currentFuel = std::clamp(currentFuel - dFuel * dt, 0.0f, maxFuel);
    AudioManager::PlayInScene(engine(), "Walking");
}

void PlayerController::ProcessInputReverseJetPack() {
    const float dt = engine().time().deltaTime;
    if (platform::Rigidbody* body = rb.get()) body->addForce(Vec3(0, -FLY_SPEED * dt, 0), platform::ForceMode::Impulse);
    AudioManager::PlayInScene(engine(), "Walking");
}

void PlayerController::TeleportForward() {
    transform().translate(Vec3(JUMP_SPEED * engine().time().deltaTime, 0, 0), platform::Space::Self);
    AudioManager::PlayInScene(engine(), "Jump");
}

// Draws on the same two presses as the double jump, so a teleport uses up a jump.
void PlayerController::TeleportUpward() {
    if (!useJumpGate()) return;
    transform().translate(Vec3(0, JUMP_SPEED * engine().time().deltaTime, 0), platform::Space::Self);
    AudioManager::PlayInScene(engine(), "Jump");
}

// Changes gravity for the whole physics world, not just the player; awake() turns an upward
// gravity back.
void PlayerController::ProcessInputInvertGravity() {
    platform::PhysicsWorld& physics = engine().physics();
    physics.setGravity(-physics.gravity());
}

void PlayerController::controlGravity() {
    platform::PhysicsWorld& physics = engine().physics();
    const float g = physics.gravity().y;
    const int combo = static_cast<int>(score);
    // The zero test guards the modulo. The limit is strict: with a step of 10 and maxGravity -85,
    // gravity goes from -70 to -80, but not on to -90.
    if (combo > 0 && gravityRate != 0 && combo % gravityRate == 0 && g - float(gravityStep) > maxGravity)
        physics.setGravity(Vec3(0, g - float(gravityStep), 0));
}

void PlayerController::HoppyJump() {
    // Runs first so that the launch speed below is worked out from the gravity the hop will really
    // have.
    controlGravity();
    const float g = glm::length(engine().physics().gravity());
    // Under no gravity the hop's limit is no vertical velocity (not 0/0).
    const float up = g > 0 && jumpHeight > 0 ? g * std::sqrt(8 * jumpHeight / g) * 0.5f : 0.0f;
    // sqrt(8h / g) is the air time of a hop of height h, and g times half of it is the launch
    // speed: h = 2 and g = 9.81 give about 6.26. Sideways velocity is cleared too.
    if (platform::Rigidbody* body = rb.get()) body->setVelocity(Vec3(0, up, 0));
}

void PlayerController::Shoot() {
    platform::Engine& e = engine();
    const float now = static_cast<float>(e.time().time);
    if (!(now > NextFire)) return;
    FireRate = e.random().range(minFireRate, maxFireRate);
    // FireRate is the wait in seconds until the next shot, drawn anew each time. Setting NextFire
    // before the template check also spaces out the warning.
    NextFire = now + FireRate;
    platform::GameObject* tpl = bulletTemplate.get();
    if (!tpl) {
        platform::logWarning("PlayerController: no bullet template to shoot");
        return;
    }
    const Vec3 at = bulletTransform ? bulletTransform->transform().position() : transform().position();
    // The bullet becomes a sibling of the player, not a child, so the player's movement does not
    // carry it along.
    platform::GameObject& bullet = e.instantiate(*tpl, at, tpl->transform().rotation(), transform().parent());
    if (auto* b = bullet.getComponent<BulletController>()) b->Direction(lookingRight ? platform::Vec2(1, 0) : platform::Vec2(-1, 0));
}

// ---------------------------------------------------------------- combo and invulnerability

void PlayerController::AddScore(float) {
    // Successive coins show +1, +3, +5, then +7 from there on, while score goes 2, 4, 6 and stays
    // at 6.
    static constexpr const char* kTexts[] = {"+1", "+3", "+5", "+7"};
    const int step = std::clamp(static_cast<int>(megaScore), 0, 3);
    if (GameSceneManager* gsm = GSM.get())
        if (platform::Text* t = gsm->bonusScoreText.get()) t->text = kTexts[step];
    // The previous window must not run on, or its end would clear the combo in the middle of the
    // new one.
    if (step > 0) stopSequence("MultiScoreThing");
    megaScore = float(std::min(step + 1, 3));
    score = float(2 * std::min(step + 1, 3));
    startSequence(multiScoreThing(platform::Ref<PlayerController>(this)), "MultiScoreThing");
}

// Resets only the timer and the flag: the hidden mesh, disabled collider, kinematic body and zero
// speeds left by hitDeadly are not restored here.
void PlayerController::beginNewLife() {
    stopSequence("GameOver");
    hitThisLife_ = false;
}

platform::Sequence PlayerController::UrSuperStar() { return superStar(platform::Ref<PlayerController>(this)); }

}  // namespace runner
