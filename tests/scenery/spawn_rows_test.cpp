/*
 * Runs a block grid in small frames and records where and when each block appears, then checks the
 * order, the first and last times, and grids with a zero side. Blocks are read as children of the
 * spawning object.
 */
#include "scenery/spawn_rows.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "scenery_fixture.hpp"

namespace scenery {
namespace {

struct Placed {
    platform::Vec3 local;
    double at;
};

// Runs a grid and records each block's local position and the time it appeared.
std::vector<Placed> runGrid(int width, int height, float speed, double seconds) {
    testing::SceneryFixture f;
    platform::GameObject& block = f.makeTemplate("Block");
    block.transform().setEulerAngles({0, 90, 0});
    platform::GameObject& g = f.engine.createObject("Rows");
    // Away from the origin, so that the local positions recorded below differ from world
    // positions.
    g.transform().setPosition({100, 0, 0});
    auto& rows = g.addComponent<spawnRows>();
    rows.block1 = block.ref();
    rows.worldWidth = width;
    rows.worldHeight = height;
    rows.spawnSpeed = speed;
    std::vector<Placed> out;
    while (f.engine.time().time < seconds) {
        f.step(1, 0.05f);
        // Starts at the number already recorded, so each block is noted once, with the time of the
        // frame that made it. This relies on new children going to the end of the list.
        for (size_t i = out.size(); i < g.transform().childCount(); ++i)
            out.push_back({g.transform().child(i)->transform().localPosition(), f.engine.time().time});
    }
    return out;
}

TEST(SpawnRowsTest, BlocksAppearOneByOneColumnByColumn) {
    const std::vector<Placed> placed = runGrid(2, 3, 0.5f, 6);
    // x is the column and z the place within it; z runs through 0 to 2 before x moves on.
    const std::vector<platform::Vec3> expected = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {1, 0, 0}, {1, 0, 1}, {1, 0, 2}};
    ASSERT_EQ(placed.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(placed[i].local, expected[i]) << i;
    // The times fit a wait of 0.5 s per column and per block: 0.5 + 0.5 = 1.0 for the first, (2 +
    // 6) * 0.5 = 4.0 for the last. The tolerance is just over one 0.05 s frame.
    EXPECT_NEAR(placed.front().at, 1.0, 0.06);
    EXPECT_NEAR(placed.back().at, 4.0, 0.06);
}

TEST(SpawnRowsTest, AnEmptyGridPlacesNothing) {
    EXPECT_TRUE(runGrid(0, 3, 0.5f, 3).empty());
    EXPECT_TRUE(runGrid(3, 0, 0.5f, 3).empty());
}

}  // namespace
}  // namespace scenery
