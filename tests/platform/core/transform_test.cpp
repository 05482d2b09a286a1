/*
 * Checks how a transform combines rotation, scale and parent. Positions and axes are compared in
 * world space after each change, so local values and the parent's placement are tested together.
 * Angles are in degrees, and forward is the object's own +z.
 */
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

#include <gtest/gtest.h>

using namespace platform;

namespace {
void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Transform, EulerAnglesApplyZThenXThenY) {
    // Rotating (1,0,0) by z=90 gives (0,1,0); then x=90 turns that into (0,0,1); then y=90 gives (1,0,0).
    Quat q = quatFromEulerDegrees({90, 90, 90});
    expectNear(q * Vec3(1, 0, 0), {1, 0, 0});
    // Angles come back between 0 and 360, so 270 and 350 must not return as negatives. The x
    // angles stay away from 90, where the y and z turns share an axis and cannot be told apart.
    const Vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {45, 0, 300}, {350, 10, 5}};
    for (Vec3 e : cases) expectNear(eulerDegreesFromQuat(quatFromEulerDegrees(e)), e, 1e-2f);
}

TEST(Transform, ParentingKeepsOrResetsWorldPlacement) {
    Engine engine;
    GameObject& parent = engine.createObject("p");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setLocalScale({2, 2, 2});
    parent.transform().setEulerAngles({0, 90, 0});
    GameObject& child = engine.createObject("c");
    child.transform().setPosition({10, 0, 5});
    // Keeping the world placement means new local values: the offset (0, 0, 5) becomes (-2.5, 0,
    // 0) under the parent's turn and scale, and the local scale becomes 0.5.
    child.transform().setParent(&parent, true);
    expectNear(child.transform().position(), {10, 0, 5});
    expectNear(child.transform().lossyScale(), {1, 1, 1});
    GameObject& other = engine.createObject("o");
    other.transform().setLocalPosition({1, 0, 0});
    other.transform().setParent(&parent, false);
    expectNear(other.transform().localPosition(), {1, 0, 0});
    expectNear(other.transform().position(), {10, 0, -2});  // y=90 turns +x into -z, scale 2
    expectNear(parent.transform().forward(), {1, 0, 0});
}

TEST(Transform, TranslateAndRotateInOwnOrWorldAxes) {
    Engine engine;
    GameObject& g = engine.createObject("g");
    g.transform().setEulerAngles({0, 90, 0});
    g.transform().translate({0, 0, 1});  // own forward is world +x
    expectNear(g.transform().position(), {1, 0, 0});
    g.transform().translate({0, 0, 1}, Space::World);
    expectNear(g.transform().position(), {1, 0, 1});
    // Forward lies on world x, so this turn leaves it alone and moves only up. The object's own x
    // points along world -z, and a turn about that would have moved forward.
    g.transform().rotate(Vec3(1, 0, 0), 90.0f, Space::World);
    expectNear(g.transform().forward(), {1, 0, 0});
    expectNear(g.transform().up(), {0, 0, 1});
}

TEST(Transform, ParentInsideOwnSubtreeIsRefusedWithAWarning) {
    Engine engine;
    GameObject& root = engine.createObject("root");
    GameObject& child = engine.createObject("child", &root);
    LogCapture log;
    // Either call would close a loop in the tree. Both are refused with one warning each, and the
    // existing link from child to root stays.
    root.transform().setParent(&child);
    root.transform().setParent(&root);
    EXPECT_EQ(root.transform().parent(), nullptr);
    EXPECT_EQ(child.transform().parent(), &root);
    EXPECT_EQ(log.count(LogLevel::Warning), 2u);
}
