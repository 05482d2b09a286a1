// The three projectiles: flight, what they hit, and how long they live.
#include "hazards/projectiles.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "hazards/health.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/physics/physics_collider.hpp"

using namespace platform;
using namespace hazards;

namespace {

constexpr float kDt = 0.02f;

// A launcher at the origin and a target with 100 health ten units along z. Tests add a projectile
// with shot(), fire it themselves and let time pass with run().
struct Field {
    Engine engine;
    GameObject& launcher = engine.createObject("Launcher");
    GameObject& target = engine.createObject("Target");

    Field() {
        target.transform().setPosition({0, 0, 10});
        target.addComponent<BoxCollider>();
        // Only DAMAGED is listed, which is all a projectile needs to hurt the target; these tests
        // read the health itself and not its announcements.
        target.addComponent<MessageHandler>().messages = {MessageType::DAMAGED};
        target.addComponent<Health>().maxHealth = 100;
    }
    // P must have a speed. The body is kinematic and free of gravity, so the projectile's own
    // script moves it, and it does so only after FireProjectile.
    template <class P>
    GameObject& shot(Vec3 at, float speed = 5) {
        GameObject& g = engine.createObject("Shot");
        g.transform().setPosition(at);
        g.addComponent<P>().speed = speed;
        g.addComponent<SphereCollider>().radius = 0.2f;
        auto& body = g.addComponent<Rigidbody>();
        body.isKinematic = true;
        body.useGravity = false;
        return g;
    }
    void run(float seconds) {
        // Rounded and not cut, since a quotient such as 1.2 / 0.02 may come out just below 60 and
        // lose a step.
        for (int i = 0, n = int(std::lround(seconds / kDt)); i < n; ++i) engine.step(kDt);
    }
    // Goes through the target, so it may be called only while the target exists.
    int health() { return target.getComponent<Health>()->m_curHealth; }
};

}  // namespace

TEST(NormalProjectile, FliesStraightHurtsItsTargetAndStops) {
    Field f;
    GameObject& s = f.shot<NormalProjectile>({0, 0, 0});
    s.getComponent<NormalProjectile>()->FireProjectile(&f.launcher, &f.target, 25, 1);
    Ref<GameObject> shot = s;
    f.run(1);
    ASSERT_TRUE(shot);
    EXPECT_NEAR(shot->transform().position().z, 5, 0.05);
    // After 1 s at speed 5 the shot is at z 5; another 1.2 s would carry it to 11, past the target
    // at 10.
    f.run(1.2f);
    EXPECT_FALSE(shot);
    EXPECT_EQ(f.health(), 75);
}

TEST(NormalProjectile, AWallStopsItWithoutDamageAnotherProjectileDoesNot) {
    Field f;
    GameObject& wall = f.engine.createObject("Wall");
    wall.transform().setPosition({0, 0, 6});
    wall.addComponent<BoxCollider>();
    f.shot<NormalProjectile>({0, 0, 3}, 0);  // a projectile standing in the way
    GameObject& s = f.shot<NormalProjectile>({0, 0, 0});
    s.getComponent<NormalProjectile>()->FireProjectile(&f.launcher, &f.target, 25, 1);
    Ref<GameObject> shot = s;
    // 0.9 s at speed 5 reaches z 4.5. The standing projectile is at 3 and both have a radius of
    // 0.2, so anything beyond 3.4 is clear of it.
    f.run(0.9f);
    ASSERT_TRUE(shot) << "passed through the other projectile";
    EXPECT_GT(shot->transform().position().z, 3.6f);
    // Another 0.4 s would reach 6.5, beyond the wall's centre at 6 but well short of the target,
    // whose health must stay at 100.
    f.run(0.4f);
    EXPECT_FALSE(shot) << "stopped at the wall";
    EXPECT_EQ(f.health(), 100);
}

TEST(NormalProjectile, LivesTenSecondsFiredOrNot) {
    Field f;
    GameObject& fired = f.shot<NormalProjectile>({0, 50, 0});
    fired.getComponent<NormalProjectile>()->FireProjectile(&f.launcher, &f.target, 1, 1);
    // Set after firing, because FireProjectile works out a direction of its own and would replace
    // this one.
    fired.getComponent<NormalProjectile>()->m_direction = Vec3(0, 1, 0);  // away from everything
    Ref<GameObject> a = fired, inert = f.shot<NormalProjectile>({0, -50, 0});
    // 9.9 s and then 0.2 s more put the ten-second limit between the two checks.
    f.run(9.9f);
    EXPECT_TRUE(a);
    EXPECT_TRUE(inert);
    f.run(0.2f);
    EXPECT_FALSE(a);
    EXPECT_FALSE(inert) << "an inert projectile does not live for ever";
}

TEST(NormalProjectile, ALauncherOnItsTargetFiresAlongItsForwardAxis) {
    Field f;
    // With both in one place the offset between them is zero and has no direction; normalising it
    // would divide by zero, which is what the isnan check watches for.
    f.launcher.transform().setPosition(f.target.transform().position());
    f.launcher.transform().setEulerAngles({0, 90, 0});  // forward is +x
    auto& p = *f.shot<NormalProjectile>({0, 0, 0}).getComponent<NormalProjectile>();
    p.FireProjectile(&f.launcher, &f.target, 1, 1);
    EXPECT_NEAR(p.m_direction.x, 1, 1e-5);
    EXPECT_NEAR(p.m_direction.z, 0, 1e-5);
    EXPECT_FALSE(std::isnan(p.m_direction.y));
}

TEST(TrackingProjectile, FollowsThenFliesToTheLastPositionAndRemovesItself) {
    Field f;
    GameObject& s = f.shot<TrackingProjectile>({0, 0, 0});
    s.getComponent<TrackingProjectile>()->FireProjectile(&f.launcher, &f.target, 10, 1);
    Ref<GameObject> shot = s;
    f.run(0.5f);
    f.target.transform().setPosition({4, 0, 6});
    // A few frames in which the shot can take up the target's new place before the target is
    // destroyed.
    f.run(0.1f);
    f.engine.destroy(&f.target);
    // At most about 5.3 units remain, little more than a second at speed 5. The whole flight lasts
    // 3.6 s, so a ten-second life cannot be what removed it.
    f.run(3);
    EXPECT_FALSE(shot);
}

TEST(TrackingProjectile, WithoutATargetFliesToTheOriginAndRemovesItself) {
    Field f;
    GameObject& s = f.shot<TrackingProjectile>({3, 0, 4});
    s.getComponent<TrackingProjectile>()->FireProjectile(&f.launcher, nullptr, 10, 1);
    Ref<GameObject> shot = s;
    // (3, 0, 4) lies 5 units from the origin. 0.9 s at speed 5 covers 4.5 and leaves 0.5; the next
    // 0.2 s is enough to arrive.
    f.run(0.9f);
    ASSERT_TRUE(shot);
    EXPECT_NEAR(glm::length(shot->transform().position()), 0.5f, 0.05f);
    f.run(0.2f);
    EXPECT_FALSE(shot);
}

TEST(BeamProjectile, TimerRunsBeforeFiringAndAFirstHitHurtsAtOnce) {
    Field f;
    GameObject& b = f.engine.createObject("Beam");
    auto& beam = b.addComponent<BeamProjectile>();
    f.run(1);
    EXPECT_NEAR(beam.m_attackTimer, 1, 1e-3) << "counts even without a launcher";
    beam.FireProjectile(&f.launcher, &f.target, 9, 0.5f);
    // The beam follows the launcher's facing: turned to +x it misses the target on +z, while the
    // attack timer goes on counting.
    f.launcher.transform().setEulerAngles({0, 90, 0});  // looking away: no hits
    f.run(2);
    EXPECT_EQ(f.health(), 100);
    f.launcher.transform().setEulerAngles({0, 0, 0});
    // A single step, so the waiting time must already have been served during the miss: one hit of
    // 9 leaves 91.
    f.run(kDt);
    EXPECT_EQ(f.health(), 91) << "the first hit after a long miss";
}
