// 3D physics through the engine: contact notices, gravity, placement sync, queries, copies.
#include "platform/physics/physics.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/physics/physics_internal.hpp"

using namespace platform;

namespace {

constexpr float kStep = 0.02f;

// Records every contact notice as "<kind>:<other object's name>".
struct ContactLog : Behaviour<ContactLog> {
    std::vector<std::string> events;
    std::vector<Collision> collisions;  // enter notices, as received
    void onTriggerEnter(Collider& o) override { events.push_back("tenter:" + o.name()); }
    void onTriggerStay(Collider& o) override { events.push_back("tstay:" + o.name()); }
    void onTriggerExit(Collider& o) override { events.push_back("texit:" + o.name()); }
    void onCollisionEnter(const Collision& c) override {
        events.push_back("center:" + c.gameObject->name());
        collisions.push_back(c);
    }
    void onCollisionStay(const Collision& c) override { events.push_back("cstay:" + c.gameObject->name()); }
    void onCollisionExit(const Collision& c) override { events.push_back("cexit:" + c.gameObject->name()); }
    int count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
};

struct PhysicsTest : ::testing::Test {
    Engine engine;
    PhysicsWorld& physics = engine.physics();

    void SetUp() override { engine.time().fixedDeltaTime = kStep; }
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.step(kStep);
    }
    GameObject& box(const std::string& name, Vec3 pos, Vec3 size, bool trigger = false) {
        GameObject& g = engine.createObject(name);
        g.transform().setPosition(pos);
        auto& c = g.addComponent<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return g;
    }
    GameObject& ball(const std::string& name, Vec3 pos, float radius, bool withBody = true) {
        GameObject& g = engine.createObject(name);
        g.transform().setPosition(pos);
        g.addComponent<SphereCollider>().radius = radius;
        if (withBody) g.addComponent<Rigidbody>();
        return g;
    }
    bool hitsDown(Vec3 from, RaycastHit& hit) const { return physics.raycast(from, {0, -1, 0}, 100, hit); }
};

}  // namespace

TEST_F(PhysicsTest, FallingSphereEntersTriggerOnceStaysThenExits) {
    auto& zone = box("zone", {0, 0, 0}, {4, 1, 4}, true).addComponent<ContactLog>();
    auto& fall = ball("ball", {0, 2, 0}, 0.25f).addComponent<ContactLog>();
    steps(80);  // through the 1 m volume and well below it
    EXPECT_LT(fall.transform().position().y, -3.0f);  // a trigger does not stop it

    ASSERT_GE(fall.events.size(), 4u);
    EXPECT_EQ(fall.events.front(), "tenter:zone");
    EXPECT_EQ(fall.events.back(), "texit:zone");
    EXPECT_EQ(fall.count("tenter:zone"), 1);
    EXPECT_EQ(fall.count("texit:zone"), 1);
    EXPECT_GE(fall.count("tstay:zone"), 3);
    EXPECT_EQ(fall.count("tstay:zone") + 2, static_cast<int>(fall.events.size()));
    // The volume hears the same story about the ball.
    EXPECT_EQ(zone.count("tenter:ball"), 1);
    EXPECT_EQ(zone.count("tstay:ball"), fall.count("tstay:zone"));
    EXPECT_EQ(zone.count("texit:ball"), 1);
}

TEST_F(PhysicsTest, FreeFallFollowsSemiImplicitEulerAndGravityChangesNextStep) {
    physics.setGravity({0, -10, 0});
    EXPECT_EQ(physics.gravity(), Vec3(0, -10, 0));
    GameObject& falling = ball("falling", {0, 10, 0}, 0.5f);
    GameObject& floating = ball("floating", {5, 10, 0}, 0.5f);
    floating.getComponent<Rigidbody>()->useGravity = false;
    auto* rb = falling.getComponent<Rigidbody>();

    const int n = 50;
    steps(n);
    const float g = -10, dt = kStep;
    EXPECT_NEAR(rb->velocity().y, g * dt * n, 1e-4);
    EXPECT_NEAR(falling.transform().position().y, 10 + g * dt * dt * n * (n + 1) / 2.0f, 1e-4);
    EXPECT_NEAR(floating.transform().position().y, 10, 1e-6);

    // Turned off between steps: the very next step moves at constant speed.
    physics.setGravity({0, 0, 0});
    float y = falling.transform().position().y;
    float v = rb->velocity().y;
    steps(1);
    EXPECT_NEAR(rb->velocity().y, v, 1e-5);
    EXPECT_NEAR(falling.transform().position().y, y + v * dt, 1e-4);
}

TEST_F(PhysicsTest, DynamicBodyMovedByCodeKeepsItsVelocity) {
    GameObject& g = ball("b", {0, 10, 0}, 0.5f);
    physics.setGravity({0, -10, 0});
    steps(10);
    float v = g.getComponent<Rigidbody>()->velocity().y;
    g.transform().setPosition({3, 50, 0});
    steps(1);
    EXPECT_NEAR(g.transform().position().x, 3, 1e-5);
    EXPECT_NEAR(g.transform().position().y, 50 + (v - 10 * kStep) * kStep, 1e-4);
    EXPECT_NEAR(g.getComponent<Rigidbody>()->velocity().y, v - 10 * kStep, 1e-4);
}

// A body that fell untouched for a while is synced in one pass; a setting assigned to it
// between steps still takes effect at the very next step.
TEST_F(PhysicsTest, SettingChangedOnAnUntouchedBodyTakesEffectAtTheNextStep) {
    struct Case {
        const char* name;
        std::function<void(Rigidbody&)> change;
        // Given the velocity and height before the step, checks them after it.
        std::function<void(Vec3 v0, float y0, Vec3 v1, float y1, Vec3 w1)> check;
    };
    const float g = -10, dt = kStep;
    const Case cases[] = {
        {"gravity off", [](Rigidbody& rb) { rb.useGravity = false; },
         [&](Vec3 v0, float y0, Vec3 v1, float y1, Vec3) {
             EXPECT_NEAR(v1.y, v0.y, 1e-5);
             EXPECT_NEAR(y1, y0 + v0.y * dt, 1e-4);
         }},
        {"drag", [](Rigidbody& rb) { rb.drag = 10; },  // keeps 80 % a step: clearly slower than falling freely
         [&](Vec3 v0, float, Vec3 v1, float, Vec3) { EXPECT_GT(v1.y, v0.y + g * dt + 0.1f); }},
        {"kinematic", [](Rigidbody& rb) { rb.isKinematic = true; },
         [&](Vec3, float y0, Vec3, float y1, Vec3) { EXPECT_NEAR(y1, y0, 1e-6); }},
        {"rotation frozen", [](Rigidbody& rb) { rb.freezeRotation = true; },
         [&](Vec3, float, Vec3, float, Vec3 w1) { EXPECT_EQ(w1, Vec3(0.0f)); }},
        {"disabled", [](Rigidbody& rb) { rb.setEnabled(false); },
         [&](Vec3, float y0, Vec3, float y1, Vec3) { EXPECT_NEAR(y1, y0, 1e-6); }},
    };
    physics.setGravity({0, g, 0});
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& b = ball(c.name, {x += 5, 100, 0}, 0.5f);
        auto& rb = *b.getComponent<Rigidbody>();
        rb.setAngularVelocity({0, 0, 2});
        steps(5);  // untouched since its first step
        const Vec3 v0 = rb.velocity();
        const float y0 = b.transform().position().y;
        c.change(rb);
        steps(1);
        c.check(v0, y0, rb.velocity(), b.transform().position().y, rb.angularVelocity());
        engine.destroy(&b);
    }
}

TEST_F(PhysicsTest, RayFindsStaticColliderWhereCodeMovedIt) {
    GameObject& wall = box("wall", {0, 0, 0}, {1, 1, 1});
    steps(1);
    RaycastHit hit;
    ASSERT_TRUE(hitsDown({0, 10, 0}, hit));
    wall.transform().setPosition({5, 2, 0});
    // No step in between: queries see the scene as it is now.
    EXPECT_FALSE(hitsDown({0, 10, 0}, hit));
    ASSERT_TRUE(hitsDown({5, 10, 0}, hit));
    EXPECT_EQ(hit.collider.get(), wall.getComponent<BoxCollider>());
    EXPECT_EQ(hit.gameObject(), &wall);
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-4);
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4);
    // And still after a step.
    steps(1);
    EXPECT_TRUE(hitsDown({5, 10, 0}, hit));
}

// A static collider moved through its parents: each step places it where its object is now,
// also after it was given a parent, after the parent moved, and once it is a root again. The
// box is long in z, so a ray finds out whether it is turned with its parent.
TEST_F(PhysicsTest, StaticColliderFollowsItsParentsAcrossReparenting) {
    GameObject& holder = engine.createObject("holder");
    holder.transform().setPosition({10, 0, 0});
    holder.transform().setEulerAngles({0, 90, 0});  // local (x, y, z) is world (z, y, -x)
    GameObject& wall = box("wall", {2, 0, 0}, {1, 1, 3});
    struct Case {
        const char* what;
        std::function<void()> change;
        Vec3 at, notAt;  // where a ray down hits it after the next step, and where no more
    };
    const Case cases[] = {
        {"a root", [] {}, {2, 0, 1.2f}, {0, 0, 0}},
        {"given a parent", [&] { wall.transform().setParent(&holder, false); }, {11.2f, 0, -2}, {2, 0, 1.2f}},
        {"its parent moved", [&] { holder.transform().setPosition({20, 0, 0}); }, {21.2f, 0, -2}, {11.2f, 0, -2}},
        {"moved under its parent", [&] { wall.transform().setLocalPosition({0, 0, 5}); }, {26.2f, 0, 0}, {21.2f, 0, -2}},
        {"a root again", [&] { wall.transform().setParent(nullptr, false); }, {0, 0, 6.2f}, {26.2f, 0, 0}},
        {"moved as a root", [&] { wall.transform().setPosition({30, 0, 0}); }, {30, 0, 1.2f}, {0, 0, 6.2f}},
    };
    for (const Case& c : cases) {
        c.change();
        steps(1);
        RaycastHit hit;
        EXPECT_TRUE(hitsDown(c.at + Vec3(0, 10, 0), hit)) << c.what;
        EXPECT_FALSE(hitsDown(c.notAt + Vec3(0, 10, 0), hit)) << c.what;
    }
}

TEST_F(PhysicsTest, RaycastOptionsAndAllHits) {
    box("near", {0, 5, 0}, {1, 1, 1}, true);
    box("far", {0, 0, 0}, {1, 1, 1});
    steps(1);  // colliders join the world once awake
    RaycastHit hit;
    ASSERT_TRUE(hitsDown({0, 10, 0}, hit));
    EXPECT_EQ(hit.gameObject()->name(), "near");
    ASSERT_TRUE(physics.raycast({0, 10, 0}, {0, -3, 0}, 100, hit, /*hitTriggers=*/false));
    EXPECT_EQ(hit.gameObject()->name(), "far");
    EXPECT_FALSE(physics.raycast({0, 10, 0}, {0, -1, 0}, 9.0f, hit, false));  // too short
    EXPECT_FALSE(physics.raycast({0, 10, 0}, {0, 0, 0}, 100, hit));           // no direction

    auto all = physics.raycastAll({0, 10, 0}, {0, -1, 0}, 100);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject()->name(), "near");
    EXPECT_EQ(all[1].gameObject()->name(), "far");
    EXPECT_NEAR(all[1].distance, 9.5f, 1e-4);

    auto around = physics.overlapSphere({0, 2.4f, 0}, 2.0f);
    ASSERT_EQ(around.size(), 1u);
    EXPECT_EQ(around[0]->name(), "far");
    EXPECT_EQ(physics.overlapSphere({0, 2.4f, 0}, 2.5f).size(), 2u);
}

TEST_F(PhysicsTest, DeactivatedColliderNeitherCollidesNorIsHit) {
    GameObject& floor = box("floor", {0, 0, 0}, {10, 1, 10});
    auto& log = ball("ball", {0, 3, 0}, 0.5f).addComponent<ContactLog>();
    steps(1);
    EXPECT_EQ(physics.bodyCount(), 2u);
    floor.setActive(false);
    RaycastHit hit;
    EXPECT_FALSE(hitsDown({4, 10, 4}, hit));
    EXPECT_EQ(physics.bodyCount(), 1u);
    steps(100);
    EXPECT_TRUE(log.events.empty());
    EXPECT_LT(log.transform().position().y, -3.0f);

    floor.setActive(true);
    ASSERT_TRUE(hitsDown({4, 10, 4}, hit));
    EXPECT_EQ(hit.gameObject(), &floor);
    EXPECT_EQ(physics.bodyCount(), 2u);
}

// Which body a collider belongs to is remembered between steps; it must follow parents set,
// bodies added and bodies destroyed. bodyCount() shows it: a collider that is part of a body
// is no collision object of its own.
TEST_F(PhysicsTest, ColliderFollowsItsRigidBodyAcrossReparentingAndBodyChanges) {
    physics.setGravity({0, 0, 0});
    GameObject& root = box("root", {0, 0, 0}, {1, 1, 1});
    GameObject& part = box("part", {5, 0, 0}, {1, 1, 1});
    part.transform().setParent(&root);
    steps(1);
    EXPECT_EQ(physics.bodyCount(), 2u) << "two static colliders";

    root.addComponent<Rigidbody>().isKinematic = true;
    steps(1);
    EXPECT_EQ(physics.bodyCount(), 1u) << "a body added on the parent takes both";
    part.transform().setParent(nullptr);
    EXPECT_EQ(physics.bodyCount(), 2u) << "moved out: static again";
    part.transform().setParent(&root);
    EXPECT_EQ(physics.bodyCount(), 1u) << "moved back: part of the body";

    GameObject& mid = engine.createObject("mid", &root);
    mid.addComponent<Rigidbody>().isKinematic = true;
    part.transform().setParent(&mid);
    steps(1);
    EXPECT_EQ(physics.bodyCount(), 2u) << "the nearest body takes it";
    part.transform().setParent(&root);
    engine.destroy(&mid);
    steps(1);
    EXPECT_EQ(physics.bodyCount(), 1u) << "its body destroyed, it is the outer body's again";
    RaycastHit hit;
    ASSERT_TRUE(hitsDown({5, 10, 0}, hit));
    EXPECT_EQ(hit.gameObject(), &part);
}

// The shape is worked out again only when something it depends on changed: its own size or
// radius, or the scale of its object or of a parent.
TEST_F(PhysicsTest, ShapeFollowsItsSettingsAndItsParentsScale) {
    physics.setGravity({0, 0, 0});
    GameObject& holder = engine.createObject("holder");
    GameObject& boxObject = box("box", {0, 0, 0}, {1, 1, 1});
    boxObject.transform().setParent(&holder);
    GameObject& ballObject = ball("ball", {10, 0, 0}, 0.5f, false);
    steps(1);
    RaycastHit hit;
    auto hitsAt = [&](float x) { return hitsDown({x, 10, 0}, hit); };
    EXPECT_FALSE(hitsAt(1.5f));
    boxObject.getComponent<BoxCollider>()->size = {4, 1, 1};
    steps(1);
    EXPECT_TRUE(hitsAt(1.5f)) << "a new size";
    EXPECT_FALSE(hitsAt(2.5f));
    holder.transform().setLocalScale({2, 1, 1});
    steps(1);
    EXPECT_TRUE(hitsAt(3.5f)) << "a parent's scale";
    EXPECT_FALSE(hitsAt(11.2f));
    ballObject.getComponent<SphereCollider>()->radius = 1.5f;
    steps(1);
    EXPECT_TRUE(hitsAt(11.2f)) << "a new radius";
}

TEST_F(PhysicsTest, ExitGoesToSurvivorWhenOtherIsDeactivatedButNotWhenDestroyed) {
    physics.setGravity({0, 0, 0});
    auto& zone = box("zone", {0, 0, 0}, {10, 10, 10}, true).addComponent<ContactLog>();
    GameObject& a = ball("a", {-2, 0, 0}, 0.5f);
    GameObject& b = ball("b", {2, 0, 0}, 0.5f);
    auto& aLog = a.addComponent<ContactLog>();
    steps(2);
    EXPECT_EQ(zone.count("tenter:a"), 1);
    EXPECT_EQ(zone.count("tenter:b"), 1);

    a.setActive(false);
    engine.destroy(&b);
    steps(2);
    EXPECT_EQ(zone.count("texit:a"), 1);
    EXPECT_EQ(zone.count("texit:b"), 0);
    EXPECT_EQ(aLog.count("texit:zone"), 0);  // inactive: no hooks

    a.setActive(true);  // comes back: a new enter
    steps(1);
    EXPECT_EQ(zone.count("tenter:a"), 2);
    EXPECT_EQ(aLog.count("tenter:zone"), 2);  // the first one and this one
}

TEST_F(PhysicsTest, HooksMayDestroyDeactivateAndAddDuringNotices) {
    physics.setGravity({0, 0, 0});
    struct Meddler : Behaviour<Meddler> {
        GameObject* destroyMe = nullptr;
        GameObject* hideMe = nullptr;
        GameObject* growMe = nullptr;
        void onTriggerEnter(Collider&) override {
            if (destroyMe) engine().destroy(std::exchange(destroyMe, nullptr));
            if (hideMe) std::exchange(hideMe, nullptr)->setActive(false);
            if (growMe) std::exchange(growMe, nullptr)->addComponent<ContactLog>();
            RaycastHit hit;
            engine().physics().raycast({0, 10, 0}, {0, -1, 0}, 20, hit);  // queries are fine in hooks
        }
    };
    GameObject& zone = box("zone", {0, 0, 0}, {10, 10, 10}, true);
    auto& meddler = zone.addComponent<Meddler>();
    auto& zoneLog = zone.addComponent<ContactLog>();
    GameObject& first = ball("first", {-2, 0, 0}, 0.5f);
    GameObject& doomed = ball("doomed", {0, 0, 0}, 0.5f);
    GameObject& hidden = ball("hidden", {2, 0, 0}, 0.5f);
    meddler.destroyMe = &doomed;
    meddler.hideMe = &hidden;
    meddler.growMe = &first;
    steps(1);
    // The destroyed ball's pair is dropped at once; the hidden one still gets its enter (and its exit).
    EXPECT_EQ(zoneLog.events, (std::vector<std::string>{"tenter:first", "tenter:hidden"}));
    auto* added = first.getComponent<ContactLog>();
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->events.empty());  // added during the walk: waits for the next step
    steps(1);
    EXPECT_EQ(zoneLog.events,
              (std::vector<std::string>{"tenter:first", "tenter:hidden", "tstay:first", "texit:hidden"}));
    EXPECT_EQ(added->events, (std::vector<std::string>{"tstay:zone"}));
}

// Pairs nobody listened to for a while: a listener added to a collider's object, or to the
// object of the body it belongs to, hears the very next step's notices (stays, not enters).
TEST_F(PhysicsTest, ListenerAddedToAQuietPairHearsTheNextStep) {
    physics.setGravity({0, -10, 0});
    box("ground", {0, 0, 0}, {20, 1, 20});
    box("zone", {0, 1, 0}, {20, 2, 20}, true);
    GameObject& loose = ball("loose", {-3, 1, 0}, 0.5f);
    GameObject& rig = engine.createObject("rig");
    rig.transform().setPosition({3, 1, 0});
    rig.addComponent<Rigidbody>().freezeRotation = true;
    GameObject& wheel = ball("wheel", {3, 1, 0}, 0.5f, false);
    wheel.transform().setParent(&rig);
    steps(20);

    auto& looseLog = loose.addComponent<ContactLog>();
    auto& rigLog = rig.addComponent<ContactLog>();
    steps(1);
    const std::vector<std::string> stays{"cstay:ground", "tstay:zone"};
    auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(sorted(looseLog.events), stays);
    EXPECT_EQ(sorted(rigLog.events), stays);
}

TEST_F(PhysicsTest, BoundsFollowScaleRotationAndCenter) {
    struct Case {
        const char* what;
        bool sphere;
        bool flatTop;  // a ray from above meets the top of the bounds
        Vec3 scale, euler, center;
        Vec3 wantCenter, wantExtents;  // object sits at (10, 0, 0); box size (1, 2, 3), sphere radius 0.5
    };
    const Case cases[] = {
        {"plain box", false, true, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {0.5f, 1, 1.5f}},
        {"scaled box", false, true, {2, 1, -1}, {0, 0, 0}, {0.5f, 0, 0}, {11, 0, 0}, {1, 1, 1.5f}},
        {"box turned 90 about y", false, true, {2, 1, 1}, {0, 90, 0}, {0.5f, 0, 0}, {10, 0, -1}, {1.5f, 1, 1}},
        {"box turned 45 about z", false, false, {1, 1, 1}, {0, 0, 45}, {0, 0, 0}, {10, 0, 0},
         {0.75f * 1.41421356f, 0.75f * 1.41421356f, 1.5f}},
        {"sphere, largest axis", true, true, {1, 3, -2}, {30, 60, 0}, {0, 0, 0}, {10, 0, 0}, {1.5f, 1.5f, 1.5f}},
        {"sphere with center", true, true, {2, 2, 2}, {0, 0, 90}, {1, 0, 0}, {10, 2, 0}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& g = engine.createObject(c.what);
        g.transform().setPosition({10, 0, 0});
        g.transform().setLocalScale(c.scale);
        g.transform().setEulerAngles(c.euler);
        Collider* col;
        if (c.sphere) {
            col = &g.addComponent<SphereCollider>();
        } else {
            auto& bc = g.addComponent<BoxCollider>();
            bc.size = {1, 2, 3};
            col = &bc;
        }
        col->center = c.center;
        Bounds b = col->bounds();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(b.center[i], c.wantCenter[i], 1e-4) << "axis " << i;
            EXPECT_NEAR(b.extents[i], c.wantExtents[i], 1e-4) << "axis " << i;
        }
        // Bullet builds the same shape: a ray from above meets the top of the bounds.
        steps(1);
        RaycastHit hit;
        ASSERT_TRUE(physics.raycast(b.center + Vec3(0, 20, 0), {0, -1, 0}, 40, hit, true));
        if (c.flatTop) {
            EXPECT_NEAR(hit.point.y, b.max().y, 1e-3);
        }
        EXPECT_LE(hit.point.y, b.max().y + 1e-3);
        engine.destroy(&g);
        steps(1);
    }
}

TEST_F(PhysicsTest, KinematicTriggerSweptByCodeEntersEachStaticBox) {
    std::vector<ContactLog*> cubes;
    for (int i = 0; i < 4; ++i)
        cubes.push_back(&box("cube" + std::to_string(i), {3.0f * i, 0, 0}, {1, 1, 1}).addComponent<ContactLog>());
    GameObject& sweeper = box("sweeper", {-3, 0, 0}, {1, 1, 1}, true);
    sweeper.addComponent<Rigidbody>().isKinematic = true;
    auto& log = sweeper.addComponent<ContactLog>();
    // A static trigger moved the same way hears nothing (no rigid body on either side).
    GameObject& bare = box("bare", {-3, 0, 5}, {1, 1, 1}, true);
    box("cubeZ", {3, 0, 5}, {1, 1, 1});
    auto& bareLog = bare.addComponent<ContactLog>();

    for (int i = 0; i < 60; ++i) {
        steps(1);
        sweeper.transform().translate({0.25f, 0, 0}, Space::World);
        bare.transform().translate({0.25f, 0, 0}, Space::World);
    }
    std::vector<std::string> enters;
    for (auto& e : log.events)
        if (e.rfind("tenter:", 0) == 0) enters.push_back(e);
    EXPECT_EQ(enters, (std::vector<std::string>{"tenter:cube0", "tenter:cube1", "tenter:cube2", "tenter:cube3"}));
    for (ContactLog* c : cubes) {
        EXPECT_EQ(c->count("tenter:sweeper"), 1) << c->name();
        EXPECT_EQ(c->count("texit:sweeper"), 1) << c->name();
    }
    EXPECT_TRUE(bareLog.events.empty());
    // The kinematic body stays where code put it.
    EXPECT_NEAR(sweeper.transform().position().x, -3 + 0.25f * 60, 1e-4);
}

TEST_F(PhysicsTest, SphereLandsOnStaticBoxWithCollisionNotices) {
    physics.setGravity({0, -10, 0});
    GameObject& ground = box("ground", {0, 0, 0}, {10, 1, 10});
    auto& groundLog = ground.addComponent<ContactLog>();
    GameObject& ball_ = ball("ball", {0, 2, 0}, 0.5f);
    auto& log = ball_.addComponent<ContactLog>();
    steps(150);

    auto* rb = ball_.getComponent<Rigidbody>();
    EXPECT_NEAR(ball_.transform().position().y, 1.0f, 0.05f);  // resting on the top face
    EXPECT_NEAR(glm::length(rb->velocity()), 0, 0.05f);
    EXPECT_EQ(log.count("center:ground"), 1);
    EXPECT_EQ(log.count("cexit:ground"), 0);  // no flicker while resting
    EXPECT_GT(log.count("cstay:ground"), 100);
    ASSERT_EQ(log.collisions.size(), 1u);
    const Collision& hit = log.collisions[0];
    EXPECT_EQ(hit.collider.get(), ground.getComponent<BoxCollider>());
    EXPECT_FALSE(hit.rigidbody);  // the ground is static
    EXPECT_LT(hit.relativeVelocity.y, -3.0f);  // falling onto it
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_NEAR(hit.contacts[0].normal.y, 1, 1e-3);  // from the ground towards the ball
    EXPECT_LE(hit.contacts[0].separation, kContactSlop);
    EXPECT_NEAR(hit.contacts[0].point.y, 0.5f, 0.05f);

    ASSERT_EQ(groundLog.collisions.size(), 1u);
    EXPECT_EQ(groundLog.collisions[0].rigidbody.get(), rb);
    EXPECT_GT(groundLog.collisions[0].relativeVelocity.y, 3.0f);
    ASSERT_FALSE(groundLog.collisions[0].contacts.empty());
    EXPECT_NEAR(groundLog.collisions[0].contacts[0].normal.y, -1, 1e-3);
}

// Balls land in the reverse of the order they were made, then one leaves as a new one lands
// and takes its registry slot: whatever order Bullet keeps its contacts in, each step's notices come in
// pair order, and every ball on the ground is heard from every step.
TEST_F(PhysicsTest, NoticesComeInPairOrderWhileContactsComeAndGo) {
    physics.setGravity({0, -10, 0});
    GameObject& ground = box("ground", {0, 0, 0}, {40, 1, 10});
    auto& groundLog = ground.addComponent<ContactLog>();
    std::map<std::string, Id> ids;
    std::vector<GameObject*> balls;
    auto addBall = [&](const std::string& name, float x, float y) {
        GameObject& g = ball(name, {x, y, 0}, 0.5f);
        ids[name] = g.getComponent<SphereCollider>()->id();
        balls.push_back(&g);
    };
    for (int i = 0; i < 6; ++i) addBall("b" + std::to_string(i), float(i) * 2.0f - 5.0f, 1.0f + float(6 - i) * 0.15f);
    int touchingSteps = 0;
    for (int step = 0; step < 120; ++step) {
        if (step == 40) {  // one contact goes and one comes in the same step: as many as before
            engine.destroy(balls[1]);
            balls.erase(balls.begin() + 1);
            addBall("late", 15.0f, 1.0f);  // on the ground at once, with an id in the freed slot
        }
        groundLog.events.clear();
        steps(1);
        std::vector<Id> heard;
        for (const std::string& e : groundLog.events) heard.push_back(ids.at(e.substr(e.find(':') + 1)));
        EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()) &&
                    std::adjacent_find(heard.begin(), heard.end()) == heard.end())
            << "step " << step;
        if (step >= 35) {
            EXPECT_EQ(heard.size(), balls.size()) << "step " << step;
            ++touchingSteps;
        }
    }
    EXPECT_EQ(touchingSteps, 85);
}

TEST_F(PhysicsTest, RollingBallStaysInContact) {
    // A rolling contact hovers a hair above zero distance; it must not flicker out.
    box("ground", {0, 0, 0}, {200, 1, 10});
    GameObject& g = ball("ball", {-50, 1, 0}, 0.5f);
    g.getComponent<Rigidbody>()->setVelocity({4, 0, 0});
    auto& log = g.addComponent<ContactLog>();
    steps(600);
    EXPECT_GT(g.transform().position().x, -30.0f);
    EXPECT_EQ(log.count("center:ground"), 1);
    EXPECT_EQ(log.count("cexit:ground"), 0);
}

TEST_F(PhysicsTest, ChildColliderBelongsToParentBody) {
    physics.setGravity({0, -10, 0});
    box("ground", {0, 0, 0}, {20, 1, 20});
    GameObject& body = engine.createObject("body");
    body.transform().setPosition({0, 3, 0});
    auto& rb = body.addComponent<Rigidbody>();
    rb.freezeRotation = true;
    auto& bodyLog = body.addComponent<ContactLog>();
    GameObject& left = box("left", {-2, 3, 0}, {1, 1, 1});
    GameObject& right = box("right", {2, 3, 0}, {1, 1, 1});
    left.transform().setParent(&body);
    right.transform().setParent(&body);
    EXPECT_EQ(right.getComponent<BoxCollider>()->attachedRigidbody(), &rb);
    steps(100);

    EXPECT_NEAR(body.transform().position().y, 1.0f, 0.05f);  // children rest on the ground
    EXPECT_NEAR(right.transform().position().x, 2.0f, 1e-3);
    EXPECT_EQ(physics.bodyCount(), 2u);  // one body, one ground
    RaycastHit hit;
    ASSERT_TRUE(hitsDown({2, 10, 0}, hit));
    EXPECT_EQ(hit.gameObject(), &right);
    ASSERT_TRUE(hitsDown({-2, 10, 0}, hit));
    EXPECT_EQ(hit.gameObject(), &left);
    // The body's object hears about both colliders' contacts.
    EXPECT_EQ(bodyLog.count("center:ground"), 2);
}

TEST_F(PhysicsTest, InstantiatedBodiesAreIndependent) {
    physics.setGravity({0, -10, 0});
    GameObject& tmpl = engine.createTemplate("tmpl");
    tmpl.addComponent<SphereCollider>().radius = 0.5f;
    tmpl.addComponent<Rigidbody>().useGravity = false;
    GameObject& a = engine.instantiate(tmpl, {0, 0, 0}, kIdentityRotation);
    GameObject& b = engine.instantiate(tmpl, {5, 0, 0}, kIdentityRotation);
    a.getComponent<Rigidbody>()->setVelocity({1, 0, 0});  // before the body exists
    b.getComponent<Rigidbody>()->useGravity = true;
    steps(10);
    EXPECT_EQ(physics.bodyCount(), 2u);  // the template is never simulated
    EXPECT_NEAR(a.transform().position().x, 10 * kStep, 1e-4);
    EXPECT_NEAR(a.transform().position().y, 0, 1e-6);
    EXPECT_NEAR(b.transform().position().x, 5, 1e-6);
    EXPECT_LT(b.transform().position().y, -0.1f);
    EXPECT_EQ(tmpl.transform().position(), Vec3(0.0f));

    engine.destroy(&a);
    steps(1);
    EXPECT_EQ(physics.bodyCount(), 1u);
}

// Records left after a sync, and whether each collider's link to its nearest body is in that
// body's list of linked colliders (and nothing else is).
struct RecordCounts {
    size_t colliders = 0, bodies = 0;
    bool linksAgree = true;
};
RecordCounts recordCounts(const PhysicsWorld& physics) {
    const PhysicsWorld::Impl& w = physics.impl();
    RecordCounts n;
    size_t linkedColliders = 0, links = 0;
    for (const auto& c : w.colliders) {
        if (!c) continue;
        ++n.colliders;
        if (!c->nearest) continue;
        ++linkedColliders;
        const auto& list = c->nearest->linked;
        n.linksAgree = n.linksAgree && c->linkedAt < list.size() && list[c->linkedAt] == c.get();
    }
    for (const auto& b : w.bodies) {
        if (!b) continue;
        ++n.bodies;
        links += b->linked.size();
    }
    n.linksAgree = n.linksAgree && links == linkedColliders;
    return n;
}

// A part taken from a body, then bodies removed from the middle, the end and the start of the
// registration order: each goes with its colliders (a child part and a trigger that follows
// it included), and the others keep resting on the ground without a gap in their contacts.
TEST_F(PhysicsTest, RemovingBodiesLeavesNoRecordAndTheOthersContactsIntact) {
    physics.setGravity({0, -10, 0});
    box("ground", {0, 0, 0}, {40, 1, 10});
    std::vector<GameObject*> balls;
    std::vector<ContactLog*> logs;
    for (const char* name : {"a", "b", "c", "d"}) {
        GameObject& g = ball(name, {-9.0f + 6.0f * float(balls.size()), 1, 0}, 0.5f);
        GameObject& foot = box(std::string(name) + "-foot", g.transform().position() + Vec3(1, 0, 0), {0.5f, 1, 0.5f});
        foot.transform().setParent(&g);
        box(std::string(name) + "-zone", g.transform().position(), {2, 2, 2}, true).transform().setParent(&g);
        g.getComponent<Rigidbody>()->freezeRotation = true;
        logs.push_back(&g.addComponent<ContactLog>());
        balls.push_back(&g);
    }
    steps(30);
    ASSERT_EQ(physics.bodyCount(), 9u) << "the ground, four bodies and their trigger zones";
    for (ContactLog* log : logs) ASSERT_EQ(log->count("center:ground"), 2) << "the ball and its foot";
    RecordCounts before = recordCounts(physics);
    EXPECT_EQ(before.colliders, 13u);
    EXPECT_EQ(before.bodies, 4u);
    EXPECT_TRUE(before.linksAgree);

    // A part taken from a body that stays leaves the body's other links as they were.
    engine.destroy(engine.find("c-foot"));
    steps(1);
    EXPECT_TRUE(recordCounts(physics).linksAgree);
    std::vector<int> touching = {2, 2, 1, 2};  // colliders of each ball on the ground

    std::vector<size_t> left = {0, 1, 2, 3};
    size_t bodies = 4;
    for (size_t gone : {1u, 3u, 0u}) {
        SCOPED_TRACE("removing " + balls[gone]->name());
        std::vector<int> stays;
        for (ContactLog* log : logs) stays.push_back(log->count("cstay:ground"));
        engine.destroy(balls[gone]);
        left.erase(std::find(left.begin(), left.end(), gone));
        --bodies;
        steps(5);
        EXPECT_EQ(physics.bodyCount(), 1 + 2 * bodies);
        RecordCounts now = recordCounts(physics);
        EXPECT_EQ(now.colliders, 3 * bodies) << "the ground, three for each body, less c's foot";
        EXPECT_EQ(now.bodies, bodies);
        EXPECT_TRUE(now.linksAgree);
        for (size_t i : left) {
            EXPECT_EQ(logs[i]->count("cexit:ground"), 0) << balls[i]->name();
            EXPECT_EQ(logs[i]->count("cstay:ground"), stays[i] + touching[i] * 5) << balls[i]->name();
            EXPECT_NEAR(balls[i]->transform().position().y, 1.0f, 0.05f) << balls[i]->name();
        }
    }
}

// A copy made after an earlier one was destroyed reuses its physics records (and shape): it
// is found where it is now, never where the earlier copy was, and its body starts at rest.
TEST_F(PhysicsTest, CopyReusingADestroyedOnesRecordsStartsAfresh) {
    physics.setGravity({0, 0, 0});
    GameObject& gate = engine.createTemplate("gate");
    gate.addComponent<BoxCollider>().isTrigger = true;
    gate.addComponent<ContactLog>();
    GameObject& mover = engine.createTemplate("mover");
    mover.addComponent<SphereCollider>().radius = 0.25f;
    mover.addComponent<Rigidbody>();
    auto& here = ball("here", {0, 0, 0}, 0.25f).addComponent<ContactLog>();
    auto& there = ball("there", {10, 0, 0}, 0.25f).addComponent<ContactLog>();

    GameObject& first = engine.instantiate(gate, {0, 0, 0}, kIdentityRotation);
    GameObject& moving = engine.instantiate(mover, {0, 5, 0}, kIdentityRotation);
    steps(3);
    moving.getComponent<Rigidbody>()->setVelocity({3, 0, 0});
    steps(3);
    ASSERT_EQ(here.count("tenter:gate(Clone)"), 1);
    engine.destroy(&first);
    engine.destroy(&moving);
    steps(1);

    GameObject& second = engine.instantiate(gate, {10, 0, 0}, kIdentityRotation);
    GameObject& still = engine.instantiate(mover, {0, 5, 0}, kIdentityRotation);
    steps(3);
    EXPECT_EQ(here.count("tenter:gate(Clone)"), 1) << "nothing is left where the destroyed copy was";
    EXPECT_EQ(here.count("texit:gate(Clone)"), 0) << "a destroyed copy gives no exit";
    EXPECT_EQ(there.count("tenter:gate(Clone)"), 1);
    EXPECT_EQ(second.getComponent<ContactLog>()->events.front(), "tenter:there");
    EXPECT_EQ(still.getComponent<Rigidbody>()->velocity(), Vec3(0.0f));
    EXPECT_EQ(still.transform().position(), Vec3(0, 5, 0));
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast({10, 3, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "gate(Clone)");
    EXPECT_FALSE(physics.raycast({0, 3, 0}, {0, -1, 0}, 2.6f, hit)) << "the old gate is gone (the ball lies lower)";
}

// Moves its object and destroys it in the same update, after the frame's physics step: the
// physics never looks at the move.
struct MoveAndGo : Behaviour<MoveAndGo> {
    void update() override {
        transform().setPosition({5, 0, 0});
        engine().destroy(&gameObject());
    }
};

// An object moved and destroyed after the physics last looked at it leaves no trace on the
// copy that reuses it: that copy's own later moves are still seen.
TEST_F(PhysicsTest, CopyReusingAnObjectDestroyedRightAfterAMoveIsStillFollowed) {
    GameObject& post = engine.createTemplate("post");
    post.addComponent<BoxCollider>();
    GameObject& leaving = engine.createTemplate("leaving");
    leaving.addComponent<BoxCollider>();
    leaving.addComponent<MoveAndGo>();
    engine.instantiate(leaving, {0, 0, 0}, kIdentityRotation);
    steps(2);

    GameObject& second = engine.instantiate(post, {0, 0, 0}, kIdentityRotation);
    steps(1);
    second.transform().setPosition({20, 0, 0});
    steps(1);
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast({20, 3, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(&hit.collider->gameObject(), &second);
    EXPECT_FALSE(physics.raycast({0, 3, 0}, {0, -1, 0}, 10, hit));
}

TEST_F(PhysicsTest, ForceModesAndKinematicMoves) {
    physics.setGravity({0, 0, 0});
    struct Case {
        ForceMode mode;
        float mass;
        float wantVelocity;  // after one step with 10 along x
        float wantSpin;      // after one step with a torque of 10 about z (ball inertia 0.4 m r^2 = 0.2)
    };
    const Case cases[] = {{ForceMode::Force, 2, 10 / 2.0f * kStep, 10 / 0.2f * kStep},
                          {ForceMode::Acceleration, 2, 10 * kStep, 10 * kStep},
                          {ForceMode::Impulse, 2, 10 / 2.0f, 10 / 0.2f},
                          {ForceMode::VelocityChange, 2, 10, 10}};
    std::vector<Rigidbody*> bodies;
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto* rb = ball("b" + std::to_string(i), {0, 10.0f * i, 0}, 0.5f).getComponent<Rigidbody>();
        rb->mass = cases[i].mass;
        bodies.push_back(rb);
    }
    steps(1);
    for (size_t i = 0; i < std::size(cases); ++i) bodies[i]->addForce({10, 0, 0}, cases[i].mode);
    steps(1);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_NEAR(bodies[i]->velocity().x, cases[i].wantVelocity, 1e-4) << "mode " << i;
    steps(1);  // forces last one step only
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_NEAR(bodies[i]->velocity().x, cases[i].wantVelocity, 1e-4) << "mode " << i;
    // Torques alone (angular drag takes its 0.1 % a step).
    for (size_t i = 0; i < std::size(cases); ++i) bodies[i]->addTorque({0, 0, 10}, cases[i].mode);
    steps(1);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_NEAR(bodies[i]->angularVelocity().z, cases[i].wantSpin, 0.01f * cases[i].wantSpin) << "mode " << i;

    // A kinematic body moved with movePosition lands there and pushes with the move's speed.
    GameObject& k = box("k", {0, -20, 0}, {1, 1, 1});
    auto& krb = k.addComponent<Rigidbody>();
    krb.isKinematic = true;
    steps(1);
    krb.movePosition({1, -20, 0});
    EXPECT_EQ(k.transform().position(), Vec3(0, -20, 0));  // not before the step
    steps(1);
    EXPECT_EQ(k.transform().position(), Vec3(1, -20, 0));
    EXPECT_NEAR(krb.velocity().x, 1 / kStep, 1e-2);
}

// The sync looks only at colliders that something announced changed: each change below must
// reach the physics by the very next step. A kinematic ball at the origin listens; a static
// box "box" starts beside it (or on it), and one change moves it onto it or off it.
TEST_F(PhysicsTest, EveryKindOfColliderChangeIsSeenAtTheNextStep) {
    struct Case {
        const char* what;
        bool startOnBall;  // the box starts overlapping the ball
        std::function<void(GameObject& box, GameObject& holder)> prepare, change;
        const char* notice;  // what the ball hears at the step after the change
    };
    auto none = [](GameObject&, GameObject&) {};
    const std::vector<Case> cases = {
        {"moved by its parent", false, none, [](GameObject&, GameObject& h) { h.transform().setPosition({-5, 0, 0}); },
         "center:box"},
        {"reparented under a moved object", false, none,
         [](GameObject& b, GameObject& h) {
             h.transform().setPosition({-5, 0, 0});
             b.transform().setParent(nullptr, false);
             GameObject& other = *b.engine().find("other");
             b.transform().setParent(&other, false);
         },
         "center:box"},
        {"size changed", false, none, [](GameObject& b, GameObject&) { b.getComponent<BoxCollider>()->size = {11, 1, 1}; },
         "center:box"},
        {"center changed", false, none,
         [](GameObject& b, GameObject&) { b.getComponent<BoxCollider>()->center = {-5, 0, 0}; }, "center:box"},
        {"disabled", true, none, [](GameObject& b, GameObject&) { b.getComponent<BoxCollider>()->setEnabled(false); },
         "cexit:box"},
        {"enabled", true, [](GameObject& b, GameObject&) { b.getComponent<BoxCollider>()->setEnabled(false); },
         [](GameObject& b, GameObject&) { b.getComponent<BoxCollider>()->setEnabled(true); }, "center:box"},
        {"its object deactivated", true, none, [](GameObject& b, GameObject&) { b.setActive(false); }, "cexit:box"},
        {"its parent deactivated", true, none, [](GameObject&, GameObject& h) { h.setActive(false); }, "cexit:box"},
        {"its object activated", true, [](GameObject& b, GameObject&) { b.setActive(false); },
         [](GameObject& b, GameObject&) { b.setActive(true); }, "center:box"},
        {"part of a body, resized", false, [](GameObject&, GameObject& h) { h.addComponent<Rigidbody>().isKinematic = true; },
         [](GameObject& b, GameObject&) { b.getComponent<BoxCollider>()->size = {11, 1, 1}; }, "center:box"},
        {"its body removed", true, [](GameObject& b, GameObject&) { b.addComponent<Rigidbody>().isKinematic = true; },
         [](GameObject& b, GameObject&) { b.getComponent<Rigidbody>()->setEnabled(false); },
         "cstay:box"},  // static now and still touching; a box left in the removed body would exit
        // Settings are seen when assigned: the cases where no record was listening then.
        {"resized before it was ever active, then activated", false, [](GameObject& b, GameObject&) { b.setActive(false); },
         [](GameObject& b, GameObject&) {
             b.getComponent<BoxCollider>()->size = {11, 1, 1};
             b.setActive(true);
         },
         "center:box"},
        {"resized while inactive, then activated", false,
         [](GameObject& b, GameObject&) {
             b.engine().step(kStep);
             b.setActive(false);
         },
         [](GameObject& b, GameObject&) {
             b.getComponent<BoxCollider>()->size = {11, 1, 1};
             b.setActive(true);
         },
         "center:box"},
        {"resized while disabled, then enabled", false,
         [](GameObject& b, GameObject&) { b.getComponent<BoxCollider>()->setEnabled(false); },
         [](GameObject& b, GameObject&) {
             b.getComponent<BoxCollider>()->size = {11, 1, 1};
             b.getComponent<BoxCollider>()->setEnabled(true);
         },
         "center:box"},
        {"a trigger following its body, center moved", false,
         [](GameObject& b, GameObject& h) {
             h.addComponent<Rigidbody>().isKinematic = true;
             b.getComponent<BoxCollider>()->isTrigger = true;
         },
         [](GameObject& b, GameObject&) { b.getComponent<BoxCollider>()->center = {-5, 0, 0}; }, "tenter:box"},
        {"a trigger following its body, resized", false,
         [](GameObject& b, GameObject& h) {
             h.addComponent<Rigidbody>().isKinematic = true;
             b.getComponent<BoxCollider>()->isTrigger = true;
         },
         [](GameObject& b, GameObject&) { b.getComponent<BoxCollider>()->size = {11, 1, 1}; }, "tenter:box"},
        {"a trigger following its body, the body moved", false,
         [](GameObject& b, GameObject& h) {
             h.addComponent<Rigidbody>().isKinematic = true;
             b.getComponent<BoxCollider>()->isTrigger = true;
         },
         [](GameObject&, GameObject& h) { h.getComponent<Rigidbody>()->movePosition({-5, 0, 0}); }, "tenter:box"},
        {"resized and back, then moved onto the ball", false, none,
         [](GameObject& b, GameObject&) {
             auto* box = b.getComponent<BoxCollider>();
             box->size = {11, 1, 1};
             box->size = {1, 1, 1};
             box->center = {-5, 0, 0};
         },
         "center:box"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine e;
        e.time().fixedDeltaTime = kStep;
        e.physics().setGravity({0, 0, 0});
        GameObject& ball = e.createObject("ball");
        ball.addComponent<SphereCollider>().radius = 0.5f;
        ball.addComponent<Rigidbody>().isKinematic = true;
        auto& log = ball.addComponent<ContactLog>();
        GameObject& holder = e.createObject("holder");
        holder.transform().setPosition({c.startOnBall ? -5.0f : 0.0f, 0, 0});
        GameObject& other = e.createObject("other");
        other.transform().setPosition({-5, 0, 0});
        GameObject& box = e.createObject("box", &holder);
        box.transform().setLocalPosition({5, 0, 0});
        box.addComponent<BoxCollider>();
        c.prepare(box, holder);
        for (int i = 0; i < 3; ++i) e.step(kStep);
        log.events.clear();
        c.change(box, holder);
        e.step(kStep);
        EXPECT_EQ(log.events, std::vector<std::string>{c.notice});
    }
}

// isTrigger is a plain field too: a ball resting on a box falls through from the step after
// the box became a trigger, and rests again once it is solid.
TEST_F(PhysicsTest, ColliderMadeATriggerStopsHoldingUpABallAtTheNextStep) {
    GameObject& floor = box("floor", {0, 0, 0}, {10, 1, 10});
    GameObject& b = ball("ball", {0, 1, 0}, 0.5f);
    auto* body = b.getComponent<Rigidbody>();
    steps(20);
    EXPECT_NEAR(body->velocity().y, 0.0f, 0.05f) << "resting";
    floor.getComponent<BoxCollider>()->isTrigger = true;
    steps(1);
    EXPECT_LT(body->velocity().y, -0.15f) << "falling through";
}

// A setting belongs to its own collider: a copy takes its source's settings as they are when
// it is made (also when it reuses a destroyed copy's storage), and what is assigned to one
// copy moves neither its source nor the other copies. A ray down at x = 5 hits a box only
// while that box is 11 wide; one at x = 0 ignores triggers.
TEST_F(PhysicsTest, CopiesTakeTheSettingsTheirSourceHasAndKeepTheirOwn) {
    GameObject& slab = engine.createTemplate("slab");
    slab.addComponent<BoxCollider>();
    auto wide = [&](float z) {
        RaycastHit hit;
        return physics.raycast({5, 3, z}, {0, -1, 0}, 10, hit, false);
    };
    auto solidAt = [&](float z) {
        RaycastHit hit;
        return physics.raycast({0, 3, z}, {0, -1, 0}, 10, hit, false);
    };
    GameObject& a = engine.instantiate(slab, {0, 0, 0}, kIdentityRotation);
    steps(1);
    ASSERT_TRUE(solidAt(0));
    ASSERT_FALSE(wide(0));

    slab.getComponent<BoxCollider>()->size = {11, 1, 1};  // the template, after a copy was made
    GameObject& b = engine.instantiate(slab, {0, 0, 10}, kIdentityRotation);
    steps(1);
    EXPECT_FALSE(wide(0)) << "the earlier copy keeps its size";
    EXPECT_TRUE(wide(10)) << "a new copy takes the template's size";

    a.getComponent<BoxCollider>()->size = {11, 1, 1};
    b.getComponent<BoxCollider>()->isTrigger = true;
    steps(1);
    EXPECT_TRUE(wide(0));
    EXPECT_FALSE(solidAt(10)) << "a trigger now";
    EXPECT_TRUE(slab.getComponent<BoxCollider>()->isTrigger == false) << "the template is untouched";

    // A copy made into the storage of a destroyed one starts from the template as it is now.
    engine.destroy(&a);
    steps(1);
    slab.getComponent<BoxCollider>()->center = {0, 0, 20};
    GameObject& c = engine.instantiate(slab, {0, 0, 0}, kIdentityRotation);
    steps(1);
    EXPECT_TRUE(wide(20));
    EXPECT_FALSE(solidAt(0));
    c.getComponent<BoxCollider>()->center = {0, 0, 0};
    steps(1);
    EXPECT_TRUE(wide(0));
}

// A collider that is part of a body leaves the body's shape at the next step once it is made
// a trigger, and goes back into it once solid again; a sphere's radius is seen the same way.
TEST_F(PhysicsTest, PartOfABodyMadeATriggerOrResizedIsSeenAtTheNextStep) {
    GameObject& holder = engine.createObject("holder");
    holder.addComponent<Rigidbody>().isKinematic = true;
    GameObject& part = engine.createObject("part", &holder);
    part.transform().setLocalPosition({3, 0, 0});
    auto& sphere = part.addComponent<SphereCollider>();
    sphere.radius = 0.5f;
    RaycastHit hit;
    auto solidAt = [&](float x) { return physics.raycast({x, 5, 0}, {0, -1, 0}, 10, hit, false); };
    steps(1);
    ASSERT_TRUE(solidAt(3));
    sphere.isTrigger = true;
    steps(1);
    EXPECT_FALSE(solidAt(3));
    EXPECT_TRUE(physics.raycast({3, 5, 0}, {0, -1, 0}, 10, hit, true)) << "still there as a trigger";
    sphere.isTrigger = false;
    sphere.radius = 2;
    steps(1);
    EXPECT_TRUE(solidAt(4.5f));
    EXPECT_EQ(&hit.collider->gameObject(), &part);
}

// A pair that stays touching while one side turns into a trigger (or back) leaves as what it
// was and enters as what it is. A kinematic ball resting on a box keeps touching it either way.
TEST_F(PhysicsTest, TouchingPairThatChangesKindLeavesAndEntersAsItsNewKind) {
    GameObject& floor = box("floor", {0, 0, 0}, {10, 1, 10});
    GameObject& b = ball("ball", {0, 0.98f, 0}, 0.5f);
    b.getComponent<Rigidbody>()->isKinematic = true;
    auto& log = b.addComponent<ContactLog>();
    auto& collider = *floor.getComponent<BoxCollider>();
    const struct {
        bool trigger;
        std::vector<std::string> expected;
    } turns[] = {
        {false, {"center:floor", "cstay:floor", "cstay:floor"}},
        {true, {"cexit:floor", "tenter:floor", "tstay:floor", "tstay:floor"}},
        {false, {"texit:floor", "center:floor", "cstay:floor", "cstay:floor"}},
    };
    for (const auto& turn : turns) {
        collider.isTrigger = turn.trigger;
        log.events.clear();
        steps(3);
        EXPECT_EQ(log.events, turn.expected) << "isTrigger " << turn.trigger;
    }
}
