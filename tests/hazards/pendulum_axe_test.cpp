// The axe's swing, the boulder's roll and the gravity flip.
#include "hazards/pendulum_axe.hpp"

#include <gtest/gtest.h>

#include "hazards/boulder.hpp"
#include "hazards/markers.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/physics/physics_collider.hpp"

using namespace platform;
using namespace hazards;

namespace {

constexpr float kDt = 0.02f;

// Makes an axe that turns at 45 degrees a second. The body is kinematic, so the script and not the
// physics swings it, and the settings are in place before the first frame.
PendulumAxe& axe(Engine& engine, bool patrol) {
    GameObject& g = engine.createObject("Axe");
    g.addComponent<BoxCollider>();
    auto& body = g.addComponent<Rigidbody>();
    body.isKinematic = true;
    auto& a = g.addComponent<PendulumAxe>();
    a.speedZ = 45;
    a.patrol = patrol;
    return a;
}

// Brings the angle into the range around zero, so 350 reads as -10. Without this an axe just short
// of its start would read near 360 and miss the comparison with 0.
float zAngle(const GameObject& g) {
    float z = g.transform().eulerAngles().z;
    return z > 180 ? z - 360 : z;
}

}  // namespace

TEST(PendulumAxe, SwingsOneWayForTwoSecondsThenBack) {
    Engine engine;
    auto& a = axe(engine, true);
    for (int i = 0; i < 101; ++i) engine.step(kDt);  // 2 s of steps after the first frame
    // Two seconds at 45 degrees a second make 90, and by then the speed has already changed its
    // sign.
    EXPECT_NEAR(zAngle(a.gameObject()), 90, 2.0f);
    EXPECT_EQ(a.m_EulerAngleVelocity, Vec3(0, 0, -45));
    for (int i = 0; i < 100; ++i) engine.step(kDt);
    EXPECT_NEAR(zAngle(a.gameObject()), 0, 2.0f);
}

TEST(PendulumAxe, WithoutPatrolKeepsTurningTheSameWay) {
    Engine engine;
    auto& a = axe(engine, false);
    // 200 steps after the first frame are 4 s, and 4 x 45 = 180.
    for (int i = 0; i < 201; ++i) engine.step(kDt);
    EXPECT_EQ(a.m_EulerAngleVelocity, Vec3(0, 0, 45));
    // Half a turn may read as 179 or as -179, hence the absolute value.
    EXPECT_NEAR(std::abs(zAngle(a.gameObject())), 180, 2.0f);
}

TEST(Boulder, RollsLeftAtItsSpeed) {
    Engine engine;
    GameObject& g = engine.createObject("Boulder");
    g.transform().setPosition({10, 1, 2});
    g.addComponent<Boulder>().Speed = 3;
    for (int i = 0; i < 50; ++i) engine.step(kDt);
    // 50 steps of 0.02 s at speed 3 cover 3 units, the first frame included: 10 - 3 = 7.
    EXPECT_NEAR(g.transform().position().x, 7, 1e-3f);
    EXPECT_FLOAT_EQ(g.transform().position().y, 1);
}

TEST(Dragon, EachFlipsGravitySoTwoLeaveItAsItWas) {
    Engine engine;
    // Read before there is any dragon, so it is the unflipped value both checks compare with.
    const Vec3 g0 = engine.physics().gravity();
    engine.createObject("Dragon").addComponent<Dragon>();
    engine.step(kDt);
    EXPECT_EQ(engine.physics().gravity(), -g0);
    engine.createObject("Dragon 2").addComponent<Dragon>();
    engine.step(kDt);
    EXPECT_EQ(engine.physics().gravity(), g0);
}
