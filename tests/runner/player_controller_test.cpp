// The runner player: the speed ramp, each input action's gate and refuel, deadly contacts,
// invulnerability, the coin combo and the bullet.
#include "runner/player_controller.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/physics.hpp"
#include "platform/ui/text.hpp"
#include "runner/bullet_controller.hpp"
#include "runner/coin_collectable.hpp"
#include "runner/spike_controller.hpp"
#include "tests/runner/level_fixture.hpp"

using namespace platform;
using runner::PlayerController;
using runner::testing::kFrame;
using runner::testing::LevelWorld;

namespace {

// Drives the runner's controller in two settings: a bare engine holding just a sphere, a body and
// the controller, or a loaded level where the scene manager and its score text exist too. Inputs
// and most contacts are direct calls. Flags can be checked right after the call, but velocities,
// destroyed objects and delayed events need an engine step first. The coin count is shared by the
// whole class and outlives an engine, so the tests that count coins set it to zero themselves.
struct Player {
    Engine engine;
    PlayerController* pc = nullptr;
    Rigidbody* body = nullptr;
    explicit Player(Vec3 gravity = {0, -40, 0}) {
        runner::testing::resetClassWideState();
        engine.physics().setGravity(gravity);
        GameObject& g = engine.createObject("Player");
        g.setTag("Player");
        g.addComponent<SphereCollider>();
        body = &g.addComponent<Rigidbody>();
        pc = &g.addComponent<PlayerController>();
        pc->JUMP_SPEED = 15;
        // One frame runs before the body is released, so a test starts with a controller that is
        // already under way. Tests that depend on the ramp's clock must set time back to 0, and
        // tests of movement must measure from the current position.
        engine.step(kFrame);
        body->isKinematic = false;
    }
    // Lands on a surface named "Bound".
    void land() {
        // The surface has a name but no collider, so it can't touch the player under real physics.
        // The only landing is the call below.
        GameObject& ground = engine.createObject("Bound");
        Collision c;
        c.gameObject = ground;
        pc->onCollisionEnter(c);
    }
};

TEST(PlayerControllerTest, SpeedRampsBySmoothstepOverPhysicsTime) {
    struct Case {
        float t, speed;
    } cases[] = {{0, 15}, {0.5f, 20}, {1, 25}, {3, 25}, {-1, 15}};
    // Smoothstep is t * t * (3 - 2t), so 0.5 gives 0.25 * 2 = 0.5 and a speed of 15 + 10 * 0.5 =
    // 20. Times of 3 and -1 are held to the ends of the ramp, or the curve would overshoot.
    for (const Case& c : cases) EXPECT_NEAR(PlayerController::smoothstep(15, 25, c.t), c.speed, 1e-4) << c.t;
    // Driven by the physics steps: the step that starts at 0.5 s of physics time sets 20.
    Player q;
    EXPECT_EQ(q.pc->minSpeed, 15);
    EXPECT_EQ(q.pc->maxSpeed, 25);
    q.pc->time = 0;
    while (q.pc->time < 0.5f - 1e-4f) q.engine.step(0.02f);
    // The loop's slack of 1e-4 absorbs the rounding of many added 0.02 s steps. Without it one
    // more step could run, and this one would read 0.52: 0.2704 * 1.96 is about 0.53, a speed of
    // 20.3 and outside the tolerance.
    q.engine.step(0.02f);
    EXPECT_NEAR(q.pc->currentSpeed, 20, 0.01f);
    // Another 0.6 s takes the clock past the end of the one-second ramp, where the speed must be
    // exactly the maximum.
    for (int i = 0; i < 30; ++i) q.engine.step(0.02f);
    EXPECT_EQ(q.pc->currentSpeed, 25);
}

TEST(PlayerControllerTest, ARampOfNoLengthIsAtFullSpeed) {
    Player p;
    p.pc->accelerationTime = 0;
    // Time 0 over a length of 0 is the worst case: a plain division gives not-a-number, which
    // would pass through the speed into the position.
    p.pc->time = 0;
    p.engine.step(kFrame);
    EXPECT_EQ(p.pc->currentSpeed, 25);
    EXPECT_TRUE(std::isfinite(p.pc->transform().position().x));
}

TEST(PlayerControllerTest, JumpGatesAndLanding) {
    Player p;
    // Jump once: twice in the air jumps once; landing on "Bound" allows the next.
    p.pc->ProcessInputJumpOnce();
    EXPECT_FALSE(p.pc->canJump);
    p.engine.step(kFrame);
    const float vy = p.body->velocity().y;
    // The tolerance leaves room for gravity: one 0.02 s physics step takes 40 * 0.02 = 0.8 off the
    // jump speed of 15.
    EXPECT_NEAR(vy, 15, 1.0f);
    p.pc->ProcessInputJumpOnce();
    p.engine.step(kFrame);
    // A jump that got through would have set the speed back up, so a lower value shows that
    // gravity alone acted.
    EXPECT_LT(p.body->velocity().y, vy);
    p.land();
    EXPECT_TRUE(p.pc->canJump);

    // Double jump: two per air time; the first re-arms the second; landing keeps doubleJump.
    Player d;
    d.pc->ProcessInputDoubleJump();
    EXPECT_FALSE(d.pc->canJump);
    EXPECT_TRUE(d.pc->doubleJump);
    d.pc->ProcessInputDoubleJump();
    EXPECT_FALSE(d.pc->doubleJump);
    d.engine.step(kFrame);
    const float afterTwo = d.body->velocity().y;
    d.pc->ProcessInputDoubleJump();  // none left
    d.engine.step(kFrame);
    EXPECT_LT(d.body->velocity().y, afterTwo);
    d.land();
    EXPECT_TRUE(d.pc->canJump);
    EXPECT_FALSE(d.pc->doubleJump);

    // Teleport upward shares the double jump's gate.
    Player t;
    const float y0 = t.pc->transform().position().y;
    for (int i = 0; i < 3; ++i) t.pc->TeleportUpward();
    // Each accepted call moves the player by 15 * deltaTime at once, with no engine step between.
    // Three calls give two such moves, so the third was refused.
    EXPECT_NEAR(t.pc->transform().position().y - y0, 2 * 15 * t.engine.time().deltaTime, 1e-4);
}

TEST(PlayerControllerTest, JetPackBurnsFuelToZeroAndRefuelsOnBound) {
    Player p;
    const float dt = p.engine.time().deltaTime;
    p.pc->currentFuel = 5;
    p.pc->dFuel = 6 / dt;  // 6 per call
    p.pc->ProcessInputJetPack();
    // A call burns 6 but the tank holds 5: the fuel stops at 0 and doesn't go to -1.
    EXPECT_EQ(p.pc->currentFuel, 0);
    p.engine.step(kFrame);
    const float vy = p.body->velocity().y;
    EXPECT_GT(vy, -1.0f);
    p.pc->ProcessInputJetPack();  // no fuel: no thrust
    p.engine.step(kFrame);
    EXPECT_LT(p.body->velocity().y, vy);
    p.land();
    EXPECT_EQ(p.pc->currentFuel, 100);

    // Falling fast, the thrust would point down: it pushes nothing instead.
    Player f;
    f.body->setVelocity({0, -30, 0});
    f.engine.step(kFrame);
    const float falling = f.body->velocity().y;
    f.pc->ProcessInputJetPack();
    f.engine.step(kFrame);
    // Gravity's 0.8 for one physics step is the whole change, so the jet pack added nothing in
    // either direction.
    EXPECT_NEAR(f.body->velocity().y, falling - 40 * 0.02f, 0.2f);
}

TEST(PlayerControllerTest, HopUnderZeroGravityGetsNoVerticalVelocity) {
    struct Case {
        float gravity, up;
    } cases[] = {{-40, std::sqrt(2 * 40 * 2.0f)}, {0, 0}};
    for (const Case& c : cases) {
        Player p({0, c.gravity, 0});
        // Every axis starts at 3 to show that the hop replaces the velocity and doesn't add to it.
        // Under gravity 40 the upward speed is sqrt(2 * 40 * 2), about 12.65, enough to rise 2
        // units; with no gravity even the old upward 3 is cleared.
        p.body->setVelocity({3, 3, 3});
        p.pc->HoppyJump();
        const Vec3 v = p.body->velocity();
        EXPECT_NEAR(v.y, c.up, 1e-3) << c.gravity;
        EXPECT_EQ(v.x, 0);
        EXPECT_EQ(v.z, 0);
    }
}

TEST(PlayerControllerTest, GravityFlipsAndAFlippedWorldIsUndoneByTheNextPlayer) {
    Player p;
    p.pc->ProcessInputInvertGravity();
    EXPECT_EQ(p.engine.physics().gravity().y, 40);
    // Gravity belongs to the engine's physics and not to a player, so the flip lasts until
    // something resets it. The first player is still there; the new controller's first frame is
    // what puts -40 back.
    GameObject& next = p.engine.createObject("NextPlayer");
    next.addComponent<Rigidbody>();
    next.addComponent<PlayerController>();
    p.engine.step(kFrame);
    EXPECT_EQ(p.engine.physics().gravity().y, -40);
}

TEST(PlayerControllerTest, DeadlyContactNeedsASubscriberAndInvulnerabilityDestroysIt) {
    Player p;
    GameObject& spike = p.engine.createObject("Spike");
    spike.addComponent<runner::SpikeController>();
    Collision hit;
    hit.gameObject = spike;
    p.pc->onCollisionEnter(hit);
    EXPECT_EQ(p.pc->currentSpeed, 15) << "no subscriber: no effect";

    int raised = 0;
    p.pc->OnHitSpike.subscribe(1, [&] { ++raised; });
    p.pc->OnHitSpike.subscribe(1, [&] { ++raised; });  // same key: one subscription
    p.pc->isPlumber = true;
    const Ref<GameObject> spikeRef(spike);  // taken while it still stands
    p.pc->onCollisionEnter(hit);
    // Destruction takes effect within the frame, so the reference is read only after a step.
    p.engine.step(kFrame);
    EXPECT_FALSE(spikeRef) << "destroyed while invulnerable";
    EXPECT_EQ(p.pc->currentSpeed, 15);

    p.pc->isPlumber = false;
    GameObject& spike2 = p.engine.createObject("Spike2");
    spike2.addComponent<runner::SpikeController>();
    hit.gameObject = spike2;
    p.pc->onCollisionEnter(hit);
    // The player is stopped at once, by a top speed of 0 and a kinematic body, while the event
    // waits.
    EXPECT_EQ(p.pc->maxSpeed, 0);
    EXPECT_TRUE(p.body->isKinematic);
    // The two steps bracket the delay: 0.9 s is too early, 0.9 + 0.2 = 1.1 s is past it. A count
    // of 2 there would mean that both subscriptions were kept.
    p.engine.step(0.9f);
    EXPECT_EQ(raised, 0);
    p.engine.step(0.2f);
    EXPECT_EQ(raised, 1) << "raised one second after the hit";
}

TEST(PlayerControllerTest, SuperStarLastsTenSecondsAndBlinksTheShield) {
    Player p;
    GameObject& shield = p.engine.createObject("Shield");
    shield.setActive(false);
    p.pc->Shield = shield;
    LogCapture log;
    // The sequence runs up to its first wait inside this call, so its opening effects are checked
    // with no step between.
    p.pc->startSequence(p.pc->UrSuperStar(), "UrSuperStar");
    EXPECT_TRUE(log.contains(LogLevel::Info, "Super is True!"));
    EXPECT_TRUE(p.pc->isPlumber);
    EXPECT_TRUE(shield.activeSelf());
    EXPECT_EQ(p.pc->maxSpeed, 12);
    p.engine.step(7.1f);
    EXPECT_TRUE(shield.activeSelf());
    // The shield is still on at 7.1 s and off at 7.35 s, so the blinking begins before the
    // invulnerability ends.
    p.engine.step(0.25f);
    EXPECT_FALSE(shield.activeSelf());
    // These 4 s bring the total to 11.35 s, past the ten. The shield must end up off whatever
    // phase the blinking was in.
    for (int i = 0; i < 40; ++i) p.engine.step(0.1f);
    EXPECT_FALSE(p.pc->isPlumber);
    EXPECT_FALSE(shield.activeSelf());
}

TEST(PlayerControllerTest, BulletTravelsSixtyUnitsInItsLifetime) {
    Engine engine;
    engine.physics().setGravity({0, 0, 0});
    GameObject& b = engine.createObject("Bullet");
    auto& body = b.addComponent<Rigidbody>();
    body.useGravity = false;
    b.addComponent<SphereCollider>().isTrigger = true;
    auto& bullet = b.addComponent<runner::BulletController>();
    bullet.Direction({3, 0});
    Ref<GameObject> ref(b);
    float lastX = 0;
    // The 200 steps, 4 s in all, only bound the loop if the bullet is never destroyed. The
    // position is read before each step because the object may be gone after it, so lastX can lag
    // the true end by one step.
    for (int i = 0; i < 200 && ref; ++i) {
        lastX = b.transform().position().x;
        engine.step(0.02f);
    }
    EXPECT_FALSE(ref);
    EXPECT_NEAR(lastX, 60, 1.0f);

    // Without a direction it stands still rather than flying off as not-a-number.
    GameObject& still = engine.createObject("Still");
    still.addComponent<Rigidbody>().useGravity = false;
    still.addComponent<runner::BulletController>();
    engine.step(0.02f);
    engine.step(0.02f);
    EXPECT_EQ(still.transform().position(), Vec3(0.0f));
}

// Coins taken one after another: within 1.25 s the combo goes on (+1, +3, +5, +7 and stays at
// +7), after a longer gap it starts again. Each coin banks one coin and is gone once taken.
TEST(CoinComboTest, CoinsWithinATimeContinueTheComboAndALongerGapRestartsIt) {
    struct Case {
        float gap;
        std::vector<std::string> texts;
        std::vector<float> points;  // each coin's points
    } cases[] = {{1.0f, {"+1", "+3"}, {1, 3}},
                 {1.5f, {"+1", "+1"}, {1, 1}},
                 {0.5f, {"+1", "+3", "+5", "+7", "+7"}, {1, 3, 5, 7, 7}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        // A new level for each case starts the combo and the points afresh.
        LevelWorld w;
        w.load(1);
        runner::GameManager::CoinCount = 0;
        std::vector<runner::CoinCollectable*> coins;
        for (size_t i = 0; i < c.texts.size(); ++i) {
            GameObject& coin = w.engine.createObject("Coin");
            coin.transform().setPosition({50 + 10 * float(i), 0, 0});  // away from the player: touched by hand
            coin.addComponent<BoxCollider>().isTrigger = true;
            coins.push_back(&coin.addComponent<runner::CoinCollectable>());
        }
        w.steps(1);
        Collider& player = *w.player().playerCollider.get();
        for (size_t i = 0; i < coins.size(); ++i) {
            // In the last case five coins span four gaps of 0.5 s, 2 s in all, and the combo still
            // goes on: the 1.25 s run from the latest coin, not from the first.
            if (i > 0) w.steps(int(c.gap / kFrame));
            const float before = w.gsm().scoreMultiplier;
            // The raw pointer in coins can't be used once the coin is destroyed; this reference
            // can still be tested then.
            const Ref<GameObject> taken(coins[i]->gameObject());
            coins[i]->onTriggerEnter(player);
            EXPECT_EQ(w.gsm().bonusScoreText->text, c.texts[i]) << "coin " << i;
            EXPECT_EQ(w.gsm().scoreMultiplier - before, c.points[i]) << "coin " << i;
            EXPECT_EQ(int(runner::GameManager::CoinCount), int(i) + 1);
            w.steps(1);
            EXPECT_FALSE(taken) << "coin " << i << " is gone once taken";
        }
    }
}

// Under real physics a coin pays once: the player put back before it (as a revive does) and
// running through its place again banks nothing more.
TEST(CoinComboTest, ACoinPaysOnceEvenWhenThePlayerRunsThroughItsPlaceAgain) {
    // With no gravity the player stays at the coin's height and runs straight through it.
    Player p({0, 0, 0});
    LogCapture quiet(false);  // no scene manager, no sounds here
    runner::GameManager::CoinCount = 0;
    GameObject& coin = p.engine.createObject("Coin");
    coin.transform().setPosition({3, 0, 0});
    coin.addComponent<BoxCollider>().isTrigger = true;
    coin.addComponent<runner::CoinCollectable>();
    for (int pass = 0; pass < 2; ++pass) {
        p.pc->transform().setPosition({0, 0, 0});
        for (int i = 0; i < 30; ++i) p.engine.step(kFrame);
        // Getting past 5 proves that the player crossed the coin's place at 3. Without this, a
        // second pass that stopped short would also leave the count at 1.
        EXPECT_GT(p.pc->transform().position().x, 5) << "pass " << pass;
        EXPECT_EQ(int(runner::GameManager::CoinCount), 1) << "pass " << pass;
    }
}

TEST(CoinComboTest, ComboBonusFourAddsFivePoints) {
    LevelWorld w;
    w.load(1);
    runner::PlayerController& p = w.player();
    p.megaScore = 2;
    // A score of 4 stands for two coins already taken: each coin pays score + 1 and then raises
    // score by 2. This one pays 5 and leaves 6, from which the next would pay 7.
    p.score = 4;
    GameObject& coin = w.engine.createObject("Coin");
    coin.transform().setPosition({50, 0, 0});
    auto& c = coin.addComponent<runner::CoinCollectable>();
    w.steps(1);
    const float before = w.gsm().scoreMultiplier;
    c.onTriggerEnter(*p.playerCollider.get());
    EXPECT_EQ(w.gsm().scoreMultiplier - before, 5);
    EXPECT_EQ(w.gsm().bonusScoreText->text, "+5");
    EXPECT_EQ(p.score, 6);
}

}  // namespace
