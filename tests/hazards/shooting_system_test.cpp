// The shooter's cycles (discrete volleys and beams) and the tracker's turning speed.
#include "hazards/shooting_system.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hazards/health.hpp"
#include "hazards/projectiles.hpp"
#include "hazards/tracking_system.hpp"
#include "platform/physics/physics_collider.hpp"
#include "platform/rendering/line_renderer.hpp"

using namespace platform;
using namespace hazards;

namespace {

constexpr float kDt = 0.02f;

// Holds one turret with a spawn point as its child, one target that can lose health, and the log
// that run() fills. The engine is declared first because the references below it are to objects it
// creates, and members are initialised in declaration order.
struct Range {
    Engine engine;
    GameObject& turret = engine.createObject("Turret");
    GameObject& spawn = engine.createObject("Spawn", &turret);
    GameObject& target = engine.createObject("Target");
    ShootingSystem& shooter = turret.addComponent<ShootingSystem>();
    std::vector<Id> volleys;  // first projectile of every volley seen
    std::vector<double> volleyTimes;

    // Uses up one frame before the target is set, so the firing cycle starts about 0.02 s into
    // engine time. The expected times in the tests allow for that frame.
    explicit Range(bool beam) {
        GameObject& templ = engine.createTemplate(beam ? "Beam" : "Shot");
        if (beam) {
            templ.addComponent<BeamProjectile>();
            templ.addComponent<LineRenderer>();
        } else {
            templ.addComponent<NormalProjectile>().speed = 0;  // stays put: only the cycle matters
        }
        shooter.projectile = templ;
        shooter.beam = beam;
        shooter.fireRate = beam ? 0.5f : 1.0f;
        shooter.damage = 7;
        shooter.fieldOfView = 30;
        // The null entry stands for a lost spawn point, so a volley should hold one projectile,
        // not two.
        shooter.projectileSpawns = {spawn, nullptr};
        spawn.transform().setLocalPosition({0, 0, 1});
        target.transform().setPosition({0, 0, 10});
        target.addComponent<BoxCollider>();
        auto& bus = target.addComponent<MessageHandler>();
        bus.messages = {MessageType::DAMAGED};
        // Far more than the tests take off (four beam hits cost 28), so the target lasts through
        // each run.
        target.addComponent<Health>().maxHealth = 1000;
        engine.step(kDt);  // first frame: aims at the (missing) player
        shooter.m_target = target;
    }
    void run(float seconds) {
        // Rounded, not truncated, so that a quotient just below a whole number does not lose a
        // frame.
        const int frames = int(std::lround(seconds / kDt));
        for (int i = 0; i < frames; ++i) {
            engine.step(kDt);
            if (!shooter.m_lastProjectiles.empty()) {
                // The shooter keeps its last projectiles listed between volleys, so a volley
                // counts as new only when its first id differs from the last one logged. An empty
                // list logs nothing.
                Id first = shooter.m_lastProjectiles.front().id();
                if (volleys.empty() || volleys.back() != first) {
                    volleys.push_back(first);
                    volleyTimes.push_back(engine.time().time);
                }
            }
        }
    }
    int health() { return target.getComponent<Health>()->m_curHealth; }
};

}  // namespace

TEST(ShootingSystem, VolleysEveryFireRateWithOneProjectilePerLiveSpawnPoint) {
    Range r(false);
    // 152.5 frames round up to 153. With the setup frame the clock ends near 3.08 s, just after
    // the third volley expected at 3.06 s.
    r.run(3.05f);
    ASSERT_EQ(r.volleyTimes.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(r.volleyTimes[i], 1.02 * double(i + 1), 0.05) << i;
    EXPECT_EQ(r.shooter.m_lastProjectiles.size(), 1u) << "the missing spawn point is skipped";
}

TEST(ShootingSystem, FiresAtOnceWhenTheTargetComesBackIntoView) {
    Range r(false);
    r.run(1.1f);
    ASSERT_EQ(r.volleys.size(), 1u);
    r.target.transform().setPosition({0, 0, -10});
    r.run(5);
    EXPECT_EQ(r.volleys.size(), 1u) << "behind the turret: no volley";
    // Only about 6 degrees off the axis, well inside the field of view. One frame is enough for
    // the volley because the reload finished while the target was hidden.
    r.target.transform().setPosition({1, 0, 10});
    r.run(kDt);
    EXPECT_EQ(r.volleys.size(), 2u);
}

TEST(ShootingSystem, NoTargetStopsTheTimer) {
    Range r(false);
    r.shooter.m_target = nullptr;
    // Three seconds would be time for more than one volley, so a timer still at 0 shows that it
    // never ran.
    r.run(3);
    EXPECT_FLOAT_EQ(r.shooter.m_fireTimer, 0);
    EXPECT_TRUE(r.volleys.empty());
}

TEST(ShootingSystem, BeamIsMadeInViewRemovedOutOfViewAndWhenTheTargetGoes) {
    Range r(true);
    r.run(kDt);
    ASSERT_EQ(r.volleys.size(), 1u);
    // Held apart from the shooter's list to show that the beam object itself is destroyed, not
    // just dropped from the list: a Ref tests false once its object is gone.
    const Ref<GameObject> firstBeam = r.shooter.m_lastProjectiles.front();
    r.target.transform().setPosition({10, 0, 1});  // about 84 degrees off
    r.run(kDt * 2);
    EXPECT_TRUE(r.shooter.m_lastProjectiles.empty());
    EXPECT_FALSE(firstBeam);
    r.target.transform().setPosition({0, 0, 10});
    r.run(kDt);
    EXPECT_EQ(r.volleys.size(), 2u);
    const Ref<GameObject> secondBeam = r.shooter.m_lastProjectiles.front();
    r.shooter.m_target = nullptr;
    r.run(kDt * 2);
    EXPECT_FALSE(secondBeam);
}

TEST(ShootingSystem, BeamDamagesEveryAttackIntervalWhileOnTarget) {
    Range r(true);
    std::vector<double> hits;
    auto& bus = *r.target.getComponent<MessageHandler>();
    bus.RegisterDelegate(MessageDelegate::of(bus,
        [&](MessageType t, GameObject* go, const MessageData*) {
            if (t == MessageType::DAMAGED) {
                hits.push_back(r.engine.time().time);
                EXPECT_EQ(go, &r.spawn) << "the launcher is named";
            }
        }));
    // Ends near 2.08 s, after the fourth hit expected at 2.02 s and well before a fifth could come
    // at 2.52 s.
    r.run(2.05f);
    ASSERT_EQ(hits.size(), 4u);
    for (size_t i = 0; i < hits.size(); ++i) EXPECT_NEAR(hits[i], 0.02 + 0.5 * double(i + 1), 0.05) << i;
    EXPECT_EQ(r.health(), 1000 - 4 * 7);
}

TEST(ShootingSystem, BeamKeepsTheTargetItWasFiredAt) {
    Range r(true);
    GameObject& other = r.engine.createObject("Other");
    other.transform().setPosition({0.5f, 0, 12});
    // The beam has to exist before m_target changes, or it would be fired at the other object from
    // the start.
    r.run(kDt);
    r.shooter.m_target = other;
    r.run(1.5f);
    EXPECT_FALSE(r.shooter.m_lastProjectiles.empty()) << "the new target is in view: the beam stays";
    EXPECT_LT(r.health(), 1000) << "and it goes on hurting the first target";
}

TEST(TrackingSystem, TurnsAtItsSpeedAndRecomputesOnlyWhenTheTargetMoves) {
    Engine engine;
    GameObject& turret = engine.createObject("Turret");
    GameObject& target = engine.createObject("Target");
    target.transform().setPosition({10, 0, 0});  // 90 degrees to the right
    auto& tracker = turret.addComponent<TrackingSystem>();
    engine.step(kDt);
    tracker.m_target = target;
    float seconds = 0;
    // The 60 s limit ends the loop if the tracker never arrives. A 90 degree turn in 30 s means 3
    // degrees per second, or 0.06 degrees per frame.
    while (angleBetween(turret.transform().rotation(), lookRotation(Vec3(1, 0, 0))) > 1e-3f && seconds < 60) {
        engine.step(kDt);
        seconds += kDt;
    }
    EXPECT_NEAR(seconds, 30, 0.05);
    const Quat facing = turret.transform().rotation();
    // From here the target lies in direction (10, 0, -5), no longer along x. A tracker that worked
    // out its aim afresh each frame would begin to turn.
    turret.transform().setPosition({0, 0, 5});
    engine.step(kDt);
    EXPECT_LT(angleBetween(turret.transform().rotation(), facing), 1e-3f) << "the tracker moving changes nothing";
}
