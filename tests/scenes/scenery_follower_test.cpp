// Scenery that follows course objects without being their children: each group takes its
// object's place and turn after the frame's movement, is parked out of sight while the
// object is inactive or gone, and follows whichever object it is pointed at next.
#include "scenes/scenery_follower.hpp"

#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

using namespace platform;
using scenes::SceneryFollower;

namespace {

struct Course {
    Engine engine;
    SceneryFollower& follower = engine.createObject("Scenery").addComponent<SceneryFollower>();
    GameObject& target = engine.createObject("Target");
    GameObject& group = engine.createObject("Look");

    Course() {
        EXPECT_TRUE(follower.add(group, target));
        engine.createObject("Piece", &group).transform().setLocalPosition({0.5f, 0, 0});
    }
    void frame() { engine.step(1.0f / 60); }
    Vec3 piece() { return group.transform().children()[0].get()->transform().position(); }
};

bool near(Vec3 a, Vec3 b) { return glm::length(a - b) < 1e-4f; }

}  // namespace

TEST(SceneryFollower, GroupsTakeTheirObjectsPlaceAndTurn) {
    Course c;
    c.target.transform().setPosition({3, 2, 1});
    c.target.transform().setEulerAngles({0, 90, 0});
    c.frame();
    EXPECT_TRUE(near(c.group.transform().position(), {3, 2, 1}));
    EXPECT_TRUE(near(c.piece(), {3, 2, 0.5f}));  // half a unit along the object's turned x

    c.target.setActive(false);  // a walker down
    c.frame();
    EXPECT_EQ(c.group.transform().position().y, SceneryFollower::kParkedY);
    c.target.setActive(true);
    c.frame();
    EXPECT_TRUE(near(c.group.transform().position(), {3, 2, 1}));

    c.engine.destroy(&c.target);  // a key picked up
    c.frame();
    c.frame();
    EXPECT_EQ(c.group.transform().position().y, SceneryFollower::kParkedY);

    GameObject& next = c.engine.createObject("Next");  // the same piece of the course after a reload
    next.transform().setPosition({-4, 0, 0});
    c.follower.groups[0].target = next;
    c.frame();
    EXPECT_TRUE(near(c.group.transform().position(), {-4, 0, 0}));
}

TEST(SceneryFollower, RefusesMoreGroupsThanItHoldsAndSkipsGroupsThatAreGone) {
    Course c;
    LogCapture log;
    for (int i = c.follower.groupCount; i < SceneryFollower::kMaxGroups; ++i)
        EXPECT_TRUE(c.follower.add(c.engine.createObject("More"), c.target));
    GameObject& extra = c.engine.createObject("Extra");
    EXPECT_FALSE(c.follower.add(extra, c.target));
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
    c.engine.destroy(&c.group);
    c.target.transform().setPosition({1, 1, 1});
    c.frame();
    c.frame();
    EXPECT_TRUE(near(extra.transform().position(), {0, 0, 0}));
    EXPECT_TRUE(near(c.follower.groups[1].pieces.get()->transform().position(), {1, 1, 1}));
}
