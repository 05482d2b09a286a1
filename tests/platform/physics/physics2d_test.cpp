// 2D trigger overlaps: shapes, enter / stay notices, what counts as a pair, 2D bodies.
#include "platform/physics/physics2d.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"

using namespace platform;

namespace {

constexpr float kStep = 0.02f;

struct Log2D : Behaviour<Log2D> {
    std::vector<std::string> events;
    void onTriggerEnter2D(Collider2D& o) override { events.push_back("enter:" + o.name()); }
    void onTriggerStay2D(Collider2D& o) override { events.push_back("stay:" + o.name()); }
    int count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
};

struct Physics2DTest : ::testing::Test {
    Engine engine;
    void SetUp() override { engine.time().fixedDeltaTime = kStep; }
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.step(kStep);
    }
    GameObject& boxAt(const std::string& name, Vec2 pos, Vec2 size, bool trigger) {
        GameObject& g = engine.createObject(name);
        g.transform().setPosition({pos, 0});
        auto& c = g.addComponent<BoxCollider2D>();
        c.size = size;
        c.isTrigger = trigger;
        return g;
    }
    GameObject& circleAt(const std::string& name, Vec2 pos, float radius, bool trigger) {
        GameObject& g = engine.createObject(name);
        g.transform().setPosition({pos, 0});
        auto& c = g.addComponent<CircleCollider2D>();
        c.radius = radius;
        c.isTrigger = trigger;
        return g;
    }
};

}  // namespace

TEST_F(Physics2DTest, ShapesOverlapWithScaleOffsetAndTurn) {
    struct Case {
        const char* what;
        Vec2 otherPos;
        bool want;
    };
    // A 2 x 1 box at the origin, scaled (2, 1), offset (0.5, 0) => spans x in [-1, 3], y in [-0.5, 0.5],
    // against a circle of radius 0.5.
    const Case plain[] = {
        {"inside", {2.5f, 0}, true},
        {"touching the right edge", {3.5f, 0}, true},
        {"past the right edge", {3.51f, 0}, false},
        {"near a corner, outside its rounding", {3.4f, 0.9f}, false},
        {"near a corner, inside its rounding", {3.3f, 0.8f}, true},
        {"above", {0, 1.2f}, false},
    };
    GameObject& b = boxAt("box", {0, 0}, {2, 1}, true);
    b.transform().setLocalScale({2, 1, 1});
    b.getComponent<BoxCollider2D>()->offset = {0.5f, 0};
    GameObject& c = circleAt("circle", {0, 0}, 0.5f, false);
    for (const Case& k : plain) {
        c.transform().setPosition({k.otherPos, 5});  // z plays no part
        EXPECT_EQ(b.getComponent<BoxCollider2D>()->overlaps(*c.getComponent<CircleCollider2D>()), k.want) << k.what;
    }
    // Turned 90 degrees about z the same box spans x in [-0.5, 0.5], y in [-1, 3].
    b.transform().setEulerAngles({0, 0, 90});
    c.transform().setPosition({0, 3.4f, 0});
    EXPECT_TRUE(b.getComponent<BoxCollider2D>()->overlaps(*c.getComponent<CircleCollider2D>()));
    c.transform().setPosition({2.5f, 0, 0});
    EXPECT_FALSE(b.getComponent<BoxCollider2D>()->overlaps(*c.getComponent<CircleCollider2D>()));

    // Two boxes turned 45 degrees apart: the corner gap that an axis-aligned test would miss.
    Shape2D diamond;
    diamond.halfExtents = {0.5f, 0.5f};
    diamond.axisX = glm::normalize(Vec2(1, 1));
    diamond.axisY = glm::normalize(Vec2(-1, 1));
    Shape2D square;
    square.halfExtents = {0.5f, 0.5f};
    square.center = {1.15f, 0};  // diamond reaches 0.707, square starts at 0.65
    EXPECT_TRUE(diamond.overlaps(square));
    square.center = {1.25f, 0.9f};  // bounds overlap, shapes do not
    EXPECT_FALSE(diamond.overlaps(square));
    EXPECT_FALSE(square.overlaps(diamond));
}

TEST_F(Physics2DTest, MovingTriggerEntersOnceThenStays) {
    GameObject& mover = circleAt("mover", {-3, 0}, 0.5f, true);
    auto& rb = mover.addComponent<Rigidbody2D>();
    rb.isKinematic = true;
    rb.velocity = {10, 0};  // 0.2 per step
    auto& moverLog = mover.addComponent<Log2D>();
    auto& wallLog = boxAt("wall", {0, 0}, {1, 1}, false).addComponent<Log2D>();
    auto& otherLog = boxAt("solid", {0, 3}, {1, 1}, false).addComponent<Log2D>();
    circleAt("far", {0, -3}, 0.5f, true);  // a trigger no one reaches
    steps(30);  // x from -3 to 3: overlaps while |x| <= 1

    EXPECT_NEAR(mover.transform().position().x, 3, 1e-4);
    EXPECT_EQ(moverLog.count("enter:wall"), 1);
    EXPECT_EQ(wallLog.count("enter:mover"), 1);
    int stays = moverLog.count("stay:wall");
    EXPECT_GE(stays, 8);
    EXPECT_LE(stays, 10);
    EXPECT_EQ(wallLog.count("stay:mover"), stays);
    EXPECT_EQ(moverLog.events.front(), "enter:wall");
    EXPECT_EQ(static_cast<int>(moverLog.events.size()), 1 + stays);
    EXPECT_TRUE(otherLog.events.empty());

    // Coming back is a new first overlap.
    rb.velocity = {-10, 0};
    steps(30);
    EXPECT_EQ(moverLog.count("enter:wall"), 2);
}

TEST_F(Physics2DTest, PairsNeedATriggerAndLeaveQuietly) {
    auto& a = boxAt("a", {0, 0}, {1, 1}, false).addComponent<Log2D>();
    auto& b = boxAt("b", {0.7f, 0}, {1, 1}, false).addComponent<Log2D>();
    GameObject& zone = circleAt("zone", {0, 0}, 2, true);
    auto& zoneLog = zone.addComponent<Log2D>();
    auto& small = zone.addComponent<CircleCollider2D>();  // same object: never a pair with the big one
    small.radius = 0.1f;
    small.isTrigger = true;
    steps(3);
    EXPECT_TRUE(std::none_of(a.events.begin(), a.events.end(), [](auto& e) { return e.find(":b") != e.npos; }));
    EXPECT_EQ(a.count("enter:zone"), 2);  // one per zone collider
    EXPECT_EQ(b.count("enter:zone"), 1);  // the small one does not reach b
    EXPECT_EQ(zoneLog.count("enter:a"), 2);
    EXPECT_EQ(zoneLog.count("enter:zone"), 0);

    // Deactivated: forgotten without a notice; back again: a fresh enter.
    b.gameObject().setActive(false);
    steps(2);
    EXPECT_EQ(zoneLog.count("enter:b"), 1);
    int staysBefore = zoneLog.count("stay:b");
    b.gameObject().setActive(true);
    steps(1);
    EXPECT_EQ(zoneLog.count("enter:b"), 2);
    EXPECT_EQ(zoneLog.count("stay:b"), staysBefore);

    // Destroyed: gone, nothing breaks.
    engine.destroy(&a.gameObject());
    steps(2);
    EXPECT_EQ(zoneLog.count("enter:a"), 2);
}

TEST_F(Physics2DTest, DynamicBodyFallsWithScaledGravity) {
    engine.physics2D().setGravity({0, -10});
    GameObject& g = circleAt("ball", {0, 0}, 0.5f, false);
    auto& rb = g.addComponent<Rigidbody2D>();
    rb.gravityScale = 0.5f;
    steps(10);
    // Semi-implicit Euler: v_n = a dt n, y_n = a dt^2 n (n + 1) / 2 with a = -5.
    EXPECT_NEAR(rb.velocity.y, -5 * kStep * 10, 1e-5);
    EXPECT_NEAR(g.transform().position().y, -5 * kStep * kStep * 55, 1e-5);
}

TEST_F(Physics2DTest, NoticesFollowPairIdOrder) {
    std::vector<std::string> order;
    struct Shared : Behaviour<Shared> {
        std::vector<std::string>* out = nullptr;
        void onTriggerEnter2D(Collider2D& o) override { out->push_back(name() + "<" + o.name()); }
    };
    for (const char* n : {"p", "q", "r"}) {
        GameObject& g = circleAt(n, {0, 0}, 1, std::string(n) == "q");
        g.addComponent<Shared>().out = &order;
    }
    steps(1);
    // Pairs (p,q) then (q,r); in each pair the lower id's object hears first.
    EXPECT_EQ(order, (std::vector<std::string>{"p<q", "q<p", "q<r", "r<q"}));
}
