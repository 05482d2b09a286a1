/*
 * Covers two spawners that place copies of randomly chosen templates on their first frame: one
 * scatters trees in a box, the other puts a single piece at a marker. As the picks are random, the
 * checks use bounds, counts and distinctness rather than exact results. Each test sets every field
 * it needs before the first step, because placing happens in that step.
 */
#include "scenery/spawn_random.hpp"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "platform/core/log.hpp"
#include "scenery/spawn_random_building.hpp"
#include "scenery_fixture.hpp"

namespace scenery {
namespace {

TEST(SpawnRandomTest, TreesStandInsideTheBoxAroundTheSpawnerUpToTwenty) {
    struct Case {
        int asked;
        int placed;
        bool warned;
    };
    // 20 is the last count placed in full without a warning. 25 is cut to 20 and warns once, while
    // -3 places nothing and stays silent.
    for (const Case c : {Case{0, 0, false}, Case{7, 7, false}, Case{20, 20, false}, Case{25, 20, true}, Case{-3, 0, false}}) {
        SCOPED_TRACE(c.asked);
        testing::SceneryFixture f;
        platform::GameObject& pine = f.makeTemplate("Pine");
        platform::GameObject& oak = f.makeTemplate("Oak");
        platform::GameObject& g = f.engine.createObject("Trees");
        g.transform().setPosition({10, 0, -4});
        auto& trees = g.addComponent<SpawnRandom>();
        trees.TreeTemplates = {pine.ref(), oak.ref()};
        trees.size = {6, 2, 8};
        trees.numberOfObjects = c.asked;
        // Opened after the set-up, so only warnings from the placing step are counted.
        platform::LogCapture log;
        f.step();
        EXPECT_EQ(log.count(platform::LogLevel::Warning), c.warned ? 1u : 0u);
        ASSERT_EQ(int(trees.placed.size()), c.placed);
        // The test never sets center; it is taken from the spawner's position.
        EXPECT_EQ(trees.center, platform::Vec3(10, 0, -4));
        std::set<std::tuple<float, float, float>> distinct;
        for (auto& ref : trees.placed) {
            const platform::Vec3 p = ref->transform().position();
            // The size is the full extent, so half of it lies on each side of the centre: x is 10
            // ± 3, y is 0 ± 1 and z is -4 ± 4.
            EXPECT_GE(p.x, 7);
            EXPECT_LE(p.x, 13);
            EXPECT_GE(p.y, -1);
            EXPECT_LE(p.y, 1);
            EXPECT_GE(p.z, -8);
            EXPECT_LE(p.z, 0);
            EXPECT_EQ(ref->transform().rotation(), platform::kIdentityRotation);
            // A set drops exact repeats, so two trees on the same point would leave it smaller
            // than the number placed.
            distinct.insert({p.x, p.y, p.z});
        }
        EXPECT_EQ(int(distinct.size()), c.placed);  // every drawn position used at most once
    }
}

TEST(SpawnRandomTest, EmptyTemplateListsPlaceNothing) {
    testing::SceneryFixture f;
    auto& trees = f.engine.createObject("Trees").addComponent<SpawnRandom>();
    trees.size = {4, 4, 4};
    auto& building = f.engine.createObject("Building").addComponent<SpawnRandomBuilding>();
    // The location is given, so the missing pieces are the reason that nothing is placed.
    building.spawnLocation = f.engine.createObject("Here").ref();
    f.step();
    EXPECT_TRUE(trees.placed.empty());
    EXPECT_FALSE(building.placed);
}

TEST(SpawnRandomTest, ABuildingPieceStandsAtTheSpawnLocation) {
    testing::SceneryFixture f;
    platform::GameObject& here = f.engine.createObject("Here");
    here.transform().setPosition({3, 1, 2});
    here.transform().setEulerAngles({0, 45, 0});
    auto& building = f.engine.createObject("Building").addComponent<SpawnRandomBuilding>();
    building.pieces = {f.makeTemplate("Tower").ref(), f.makeTemplate("Hall").ref()};
    building.spawnLocation = here.ref();
    f.step();
    ASSERT_TRUE(building.placed);
    EXPECT_EQ(building.placed->transform().position(), platform::Vec3(3, 1, 2));
    // The piece takes the marker's turn as well as its position.
    EXPECT_NEAR(building.placed->transform().eulerAngles().y, 45, 1e-3f);
    // Either template may be picked, so the copies of both are added up; exactly one has to exist.
    EXPECT_EQ(f.copiesOf("Tower") + f.copiesOf("Hall"), 1);
}

}  // namespace
}  // namespace scenery
