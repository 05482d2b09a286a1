// The navigation over Recast and Detour: a mesh from the walkable boxes, agents that walk
// round obstacles to their goal, nearest-point sampling, and rebuilding only on change.
#include "platform/navigation/navigation.hpp"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/core/engine.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/nav_mesh_source.hpp"
#include "platform/physics/physics_collider.hpp"

using namespace platform;

namespace {

// Every test builds its own scene in a fresh engine, runs it with a fixed frame time, and compares
// agents and point queries with the mesh made from the scene's boxes. Boxes and agents are placed
// first and at least one step follows before the mesh is queried, because stepping is what turns
// the sources into a mesh and puts agents on it. The build counter shows whether a step rebuilt.
constexpr float kDt = 1.0f / 60.0f;

struct Ground {
    Engine engine;

    // The size goes in as the transform's scale, with the collider left at its defaults. A floor
    // at y = -0.5 with height 1 therefore has its top at y = 0, the height the agents start from.
    GameObject& box(const char* name, Vec3 at, Vec3 size, bool walkable = true, int area = 0) {
        GameObject& g = engine.createObject(name);
        g.transform().setPosition(at);
        g.transform().setLocalScale(size);
        g.addComponent<BoxCollider>();
        auto& s = g.addComponent<NavMeshSource>();
        s.walkable = walkable;
        s.area = area;
        return g;
    }
    // Can be called before any mesh exists. At acceleration 20 the agent reaches speed 4 in about
    // 0.2 s, so travel time is nearly distance / 4.
    NavMeshAgent& agent(Vec3 at) {
        GameObject& g = engine.createObject("Walker");
        g.transform().setPosition(at);
        auto& a = g.addComponent<NavMeshAgent>();
        a.speed = 4;
        a.acceleration = 20;
        return a;
    }
};

}  // namespace

TEST(Navigation, AgentWalksRoundAWallToItsGoal) {
    Ground g;
    g.box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    g.box("Wall", {0, 1, -2}, {1, 2, 16}, false);  // from z = -10 to z = 6: the way round is past z = 6
    NavMeshAgent& a = g.agent({-5, 0, 0});
    a.stoppingDistance = 0.5f;
    g.engine.step(kDt);
    ASSERT_TRUE(g.engine.navigation().hasMesh());
    ASSERT_TRUE(a.isOnNavMesh());
    ASSERT_TRUE(a.setDestination({5, 0, 0}));
    // Both start at values no real reading gives: -100 lies below the floor's z range, and -1
    // marks the remaining distance as not yet read.
    float maxZ = -100, firstRemaining = -1;
    int frames = 0;
    // The limit is 20 s of play. The way round is about 16 units, some 4 s at speed 4, so only a
    // stuck agent runs out of frames.
    for (; frames < 60 * 20; ++frames) {
        g.engine.step(kDt);
        const Vec3 p = a.transform().position();
        maxZ = std::max(maxZ, p.z);
        if (firstRemaining < 0 && !a.pathPending()) firstRemaining = a.remainingDistance();
        // The pending check comes first so that a distance read before the path is ready cannot
        // count as arrival.
        if (!a.pathPending() && a.remainingDistance() <= a.stoppingDistance) break;
    }
    EXPECT_LT(frames, 60 * 20) << "never arrived";
    EXPECT_GT(maxZ, 6.0f) << "went round the end of the wall";
    EXPECT_GT(firstRemaining, 10.0f + 2.0f) << "the path is longer than the straight line through the wall";
    EXPECT_LT(glm::distance(a.transform().position(), Vec3(5, 0, 0)), 1.0f);
    EXPECT_EQ(g.engine.navigation().buildCount(), 1) << "nothing changed: no rebuild";
}

TEST(Navigation, SamplesTheNearestPointWithinARadiusAndAreaMask) {
    Ground g;
    g.box("Grass", {-5, -0.5f, 0}, {10, 1, 10}, true, 0);
    // Mud spans x from 1 to 10 and grass from -10 to 0, so a gap of 1 keeps the two areas apart.
    g.box("Mud", {5.5f, -0.5f, 0}, {9, 1, 10}, true, 3);
    g.engine.step(kDt);
    Navigation& nav = g.engine.navigation();
    NavMeshHit hit;
    ASSERT_TRUE(nav.samplePosition({-5, 1, 0}, hit, 2, Navigation::kAllAreas));
    EXPECT_NEAR(hit.position.x, -5, 0.3f);
    EXPECT_NEAR(hit.position.y, 0, 0.3f) << "on the floor's top";
    // The mask is 1 shifted by the area number, so area 0 gives 1.
    EXPECT_EQ(hit.mask, 1);
    EXPECT_FALSE(nav.samplePosition({-5, 5, 0}, hit, 2, Navigation::kAllAreas)) << "out of reach";
    EXPECT_EQ(hit.position, Vec3(-5, 5, 0)) << "a miss answers the query point";
    ASSERT_TRUE(nav.samplePosition({5, 0.5f, 0}, hit, 1, 1 << 3));
    EXPECT_EQ(hit.mask, 1 << 3);
    // The nearest grass is 5 units away and the radius is 1, so only ignoring the mask could
    // produce a hit here.
    EXPECT_FALSE(nav.samplePosition({5, 0.5f, 0}, hit, 1, 1 << 0)) << "mud is not grass";
}

TEST(Navigation, RebuildsOnlyWhenTheWalkableGeometryChanges) {
    Ground g;
    GameObject& floor = g.box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    Navigation& nav = g.engine.navigation();
    for (int i = 0; i < 5; ++i) g.engine.step(kDt);
    EXPECT_EQ(nav.buildCount(), 1);
    GameObject& bystander = g.engine.createObject("Not geometry");
    bystander.addComponent<BoxCollider>();
    bystander.transform().setPosition({1, 2, 3});
    g.engine.step(kDt);
    EXPECT_EQ(nav.buildCount(), 1) << "a collider that is not a source changes nothing";
    floor.transform().setPosition({30, -0.5f, 0});
    g.engine.step(kDt);
    g.engine.step(kDt);
    // Exactly 2 after two steps: the move caused one build, and the step after it did not add
    // another.
    EXPECT_EQ(nav.buildCount(), 2);
    NavMeshHit hit;
    EXPECT_TRUE(nav.samplePosition({30, 0, 0}, hit, 1, Navigation::kAllAreas));
    g.engine.destroy(&floor);
    g.engine.step(kDt);
    g.engine.step(kDt);
    EXPECT_FALSE(nav.hasMesh());
}

TEST(Navigation, AgentsOffTheMeshRefuseDestinationsAndAgentsAddedBeforeTheMeshArePlaced) {
    Ground g;
    NavMeshAgent& early = g.agent({0, 0, 0});
    NavMeshAgent& far = g.agent({50, 0, 50});
    g.box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    g.engine.step(kDt);
    EXPECT_TRUE(early.isOnNavMesh());
    EXPECT_FALSE(far.isOnNavMesh());
    // The destination itself lies on the floor, so the refusal comes from the agent's own place,
    // 45 units past the edge on both axes.
    EXPECT_FALSE(far.setDestination({1, 0, 1}));
    EXPECT_FALSE(early.setDestination({100, 0, 100})) << "a destination far off the mesh";
    EXPECT_FLOAT_EQ(early.remainingDistance(), 0) << "no destination: nothing left";
}

TEST(Navigation, AgentChasingAMovingTargetClosesInAndAMovedTransformWarpsIt) {
    Ground g;
    g.box("Floor", {0, -0.5f, 0}, {30, 1, 30});
    NavMeshAgent& chaser = g.agent({-10, 0, -10});
    chaser.speed = 5;
    g.engine.step(kDt);
    Vec3 target(8, 0, -8);
    // In 8 s the target goes from z = -8 to z = 8, still on the floor. The chaser starts about 18
    // units away and is 3 units per second faster, so it has time to catch up.
    for (int i = 0; i < 60 * 8; ++i) {
        target.z += 2.0f * kDt;  // the target walks on at 2 units per second
        // Asked anew each frame: the agent has to keep its progress through repeated requests to
        // close in.
        chaser.setDestination(target);
        g.engine.step(kDt);
    }
    EXPECT_LT(glm::distance(chaser.transform().position(), target), 1.5f) << "caught up";
    // A jump of about 20 units with no new destination set afterwards, so a path still held after
    // the step would be the old one.
    chaser.transform().setPosition({-12, 0, 12});
    g.engine.step(kDt);
    EXPECT_TRUE(chaser.isOnNavMesh());
    EXPECT_LT(glm::distance(chaser.transform().position(), Vec3(-12, 0, 12)), 0.3f) << "put where code moved it";
    EXPECT_FALSE(chaser.hasDestination()) << "a warp ends the path";
}
