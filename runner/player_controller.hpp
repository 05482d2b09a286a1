#pragma once
// The level runner's player: runs forward along world x on a speed ramp, jumps, flies and
// teleports through input actions that the level's on-screen controls call, keeps the coin
// combo, dies on deadly objects, regains its jump and fuel on "Bound" ground, marks the win
// area, and is invulnerable for ten seconds after a revive.
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "runner/hit_event.hpp"

namespace platform {
class Collider;
class MeshRenderer;
class Rigidbody;
struct Collision;
}  // namespace platform

namespace runner {

class GameSceneManager;

class PlayerController : public platform::Behaviour<PlayerController> {
public:
    // Handlers take nothing and return nothing; raised one second after a deadly hit.
    using OnHitSpikeAction = HitEvent;

    platform::Ref<platform::GameObject> deathParticle;  // template made where the player dies
    platform::Ref<platform::GameObject> renderTrail;
    platform::Ref<platform::MeshRenderer> meshColor;
    platform::Ref<platform::Collider> playerCollider;
    OnHitSpikeAction OnHitSpike;
    float JUMP_SPEED = 25000;
    float FLY_SPEED = 500;
    float FLY_ACCELERATION = 80;
    platform::Ref<platform::GameObject> bulletTemplate;
    platform::Ref<platform::GameObject> bulletTransform;
    bool lookingRight = true;
    float FireRate = 1;
    float minFireRate = 1, maxFireRate = 1;
    float NextFire = 0;
    platform::Ref<GameSceneManager> GSM;
    bool canJump = true;
    bool doubleJump = true;
    float time = 0;  // seconds of physics steps since the first frame
    float minSpeed = 200;
    float accelerationTime = 1;
    float maxSpeed = 700;
    float currentSpeed = 0;
    float currentFuel = 100;
    float dFuel = 10;
    float maxFuel = 100;
    platform::Ref<platform::Rigidbody> rb;
    bool inWinBlock = false;
    bool isPlumber = false;  // invulnerable
    platform::Ref<platform::GameObject> Shield;
    platform::Ref<platform::GameObject> playerBallColor, playerBallShadow;
    float megaScore = 0;
    float score = 0;  // coin combo bonus: 0, 2, 4 or 6
    float jumpHeight = 2;
    float maxGravity = -85;
    int gravityRate = 10;
    int gravityStep = 10;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onCollisionEnter(const platform::Collision& collision) override;
    void onTriggerEnter(platform::Collider& other) override;

    // Input actions, bound to the level's controls.
    void ProcessInputJumpOnce();
    void ProcessInputDoubleJump();
    void ProcessInputJump4ever();
    void ProcessInputJetPack();
    void ProcessInputReverseJetPack();
    void TeleportForward();
    void TeleportUpward();
    void ProcessInputInvertGravity();
    void HoppyJump();
    void Shoot();

    // Advances the coin combo and shows its text (the argument is not used).
    void AddScore(float newScoreValue);
    // The invulnerability after a revive; the caller starts it.
    platform::Sequence UrSuperStar();

    // The revive's new life: stops every game over still pending from the last hit, and lets
    // the next deadly hit count.
    void beginNewLife();

    // smoothstep(a, b, t): t clamped to 0..1, eased with 3t^2 - 2t^3.
    static float smoothstep(float a, float b, float t);

private:
    void jump();
    bool useJumpGate();  // the double-jump gate: first canJump, then doubleJump
    void controlGravity();
    void hitDeadly();

    // A deadly hit counts once per life: the player's other solid colliders (the key
    // collector) go on reporting contacts after the hit, and start no second game over.
    bool hitThisLife_ = false;
};

}  // namespace runner
