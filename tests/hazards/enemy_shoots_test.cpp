// The shooting enemy's timing, its paused shots and how it ends; the marker's facing.
#include "hazards/enemy_shoots.hpp"

#include <gtest/gtest.h>

#include "hazards/enemy_controller.hpp"
#include "platform/physics/physics2d.hpp"

using namespace platform;
using namespace hazards;

namespace {

// The step counts below rest on this value: 50 steps make one second.
constexpr float kDt = 0.02f;

// An enemy with a bullet and a flash template, already past its first frame. The engine is
// declared first because the initialisers after it create their objects in it.
struct Enemy {
    Engine engine;
    GameObject& bullet = engine.createTemplate("EnemyBullet");
    GameObject& flash = engine.createTemplate("Flash");
    GameObject& object = engine.createObject("Enemy");
    EnemyShoots& shooter = object.addComponent<EnemyShoots>();

    Enemy() {
        shooter.bulletTemplate = bullet;
        shooter.effect = flash;
        shooter.GroundTagName = "Ground";
        // The first frame is run here, so the timing a test sets afterwards is not replaced by the
        // enemy's first random draws.
        engine.step(kDt);
    }
    // Counts objects whose name begins with the given text; rfind from position 0 is a prefix
    // test, so a suffix on a spawned copy does no harm. Templates are left out, or the EnemyBullet
    // template itself would count as a shot.
    size_t count(const char* name) {
        size_t n = 0;
        for (GameObject* g : engine.objects())
            if (!g->isTemplate() && g->name().rfind(name, 0) == 0) ++n;
        return n;
    }
};

}  // namespace

TEST(EnemyShoots, FirstDrawsStayInTheirRanges) {
    for (uint64_t seed = 0; seed < 30; ++seed) {
        Engine engine(EngineConfig{.dataFolder = {}, .seed = seed});
        auto& s = engine.createObject("Enemy").addComponent<EnemyShoots>();
        // A step of no length runs the first frame without using up any of the drawn shootTimer.
        engine.step(0);
        EXPECT_TRUE(s.SHOOT_COOLDOWN >= 4 && s.SHOOT_COOLDOWN <= 7) << s.SHOOT_COOLDOWN;
        EXPECT_TRUE(s.shootTimer >= 2 && s.shootTimer <= 10) << s.shootTimer;
        EXPECT_TRUE(s.shootProb == 1 || s.shootProb == 2) << s.shootProb;
    }
}

TEST(EnemyShoots, ArmedEnemyFiresWhenItsTimerRunsOutThenEveryCooldown) {
    Enemy e;
    e.shooter.shootProb = 2;
    e.shooter.shootTimer = 2;
    e.shooter.SHOOT_COOLDOWN = 5;
    double first = -1;
    // Gives up after 400 steps, which is 8 s; first then stays -1 and the check below fails.
    for (int i = 0; i < 400 && first < 0; ++i) {
        e.engine.step(kDt);
        if (e.count("EnemyBullet")) first = e.engine.time().time;
    }
    // The constructor's step ends at 0.02 s, the timer adds 2 s and the shot comes one frame
    // later, at 2.04 s. The tolerance is a frame and a half.
    EXPECT_NEAR(first, 2.02 + kDt, kDt * 1.5) << "the frame after the timer reached 0";
    EXPECT_EQ(e.count("Flash"), 1u);
    // 245 steps are 4.9 s, just short of the cooldown of 5 s; the ten that follow bring it to 5.1
    // s.
    for (int i = 0; i < 245; ++i) e.engine.step(kDt);
    EXPECT_EQ(e.count("EnemyBullet"), 1u);
    for (int i = 0; i < 10; ++i) e.engine.step(kDt);
    EXPECT_EQ(e.count("EnemyBullet"), 2u) << "five seconds later, the second";
}

TEST(EnemyShoots, PausedShotMakesNoBulletButRestartsTheCooldown) {
    Enemy e;
    e.shooter.shootProb = 2;
    e.shooter.shootTimer = 0;
    e.shooter.SHOOT_COOLDOWN = 4;
    // With time stopped and the timer at 0 the shot still comes due: the flash appears and the
    // timer goes back to 4, but no bullet is made. No scaled time passes, so the timer reads
    // exactly 4.
    e.engine.setTimeScale(0);
    e.engine.step(kDt);
    EXPECT_EQ(e.count("EnemyBullet"), 0u);
    EXPECT_EQ(e.count("Flash"), 1u);
    EXPECT_FLOAT_EQ(e.shooter.shootTimer, 4);
}

TEST(EnemyShoots, FallingBelowTheLimitOrTouchingTheGroundDestroysIt) {
    struct Case {
        float y;
        bool survives;
    };
    // The limit itself is still allowed: -20 survives and -20.01 does not. The Ref turns false
    // once its object is destroyed, which a plain reference could not show.
    for (Case c : {Case{-20, true}, Case{-20.01f, false}}) {
        Enemy e;
        Ref<GameObject> enemy = e.object;
        e.object.transform().setPosition({0, c.y, 0});
        e.engine.step(kDt);
        EXPECT_EQ(bool(enemy), c.survives) << c.y;
    }
    Enemy e;
    Ref<GameObject> enemy = e.object;
    e.object.addComponent<BoxCollider2D>().isTrigger = true;
    GameObject& ground = e.engine.createObject("Ground");
    ground.setTag("Ground");
    ground.addComponent<BoxCollider2D>().size = {10, 1};
    // One unit high and centred at 3, the ground spans 2.5 to 3.5, clear of the enemy at the
    // origin. Moved to 0.5 it spans 0 to 1 and touches it.
    ground.transform().setPosition({0, 3, 0});
    e.engine.step(kDt);
    EXPECT_TRUE(enemy);
    ground.transform().setPosition({0, 0.5f, 0});
    for (int i = 0; i < 3; ++i) e.engine.step(kDt);
    EXPECT_FALSE(enemy);
}

TEST(EnemyController, FacesLeftOrRightOnItsFirstFrame) {
    // Gathered over twenty seeds: one seed shows a single facing, so both can be seen only across
    // several.
    bool left = false, right = false;
    for (uint64_t seed = 0; seed < 20; ++seed) {
        Engine engine(EngineConfig{.dataFolder = {}, .seed = seed});
        auto& c = engine.createObject("Enemy").addComponent<EnemyController>();
        engine.step(kDt);
        left |= c.direction == Vec2(-1, 0);
        right |= c.direction == Vec2(1, 0);
        EXPECT_TRUE(c.direction == Vec2(-1, 0) || c.direction == Vec2(1, 0));
    }
    EXPECT_TRUE(left && right);
}
