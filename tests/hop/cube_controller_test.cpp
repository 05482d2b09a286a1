// The cube lane: building, placement and colour schedule, the palette rule, pooling under
// real trigger contacts, dropping, swinging and the gem pool.
#include "hop/cube_controller.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/core/input.hpp"
#include "platform/core/log.hpp"
#include "platform/rendering/mesh_renderer.hpp"
#include "platform/physics/physics.hpp"
#include "platform/core/random.hpp"
#include "skins/models_controller.hpp"
#include "tests/hop/lane_fixture.hpp"

using namespace platform;
using hop::CubeController;
using hop::testing::LaneWorld;
using hop::testing::LaneWorldConfig;

namespace {

constexpr float kFrame = 1 / 60.f;

struct LaneTest : ::testing::Test {
    Engine engine;
    LaneWorld world;

    // The ball reads the skin catalogue's class-wide instance on its first frame.
    void SetUp() override { skins::ModelsController::instance.reset(); }
    void TearDown() override { skins::ModelsController::instance.reset(); }

    void build(LaneWorldConfig config = {}) {
        config.withUi = false;
        world = hop::testing::buildLaneWorld(engine, config);
    }
    CubeController& lane() { return *world.cubes; }
    GameObject& cubeAt(size_t i) { return *lane().instantiatedCubes.at(i).get(); }
    // What the trailing trigger does when the cube enters it.
    void recycle(GameObject& cube) { lane().onTriggerEnter(*cube.getComponent<BoxCollider>()); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.step(kFrame);
    }
    static Color colourOf(GameObject& cube) { return cube.getComponent<MeshRenderer>()->material.color(); }
    std::vector<GameObject*> liveGems() {
        std::vector<GameObject*> out;
        for (GameObject* g : engine.objects())
            if (g && g->name() == "Gem" && !g->isTemplate()) out.push_back(g);
        return out;
    }
};

}  // namespace

TEST_F(LaneTest, FirstFrameClonesTheStartingCubeFromDrawsInOrderAndFirstPlacementGoesPastThem) {
    build();
    const LaneWorldConfig config;
    const int n = config.numberOfInstantiatedCubes;
    // The clones' columns and jitters, column first, replayed with the engine's seed.
    Random replay(0);
    std::vector<float> xs;
    for (int i = 0; i < n; ++i) {
        const int column = replay.range(0, 3);
        const float jitter = replay.range(-0.5f, 0.5f);
        xs.push_back(static_cast<float>(config.xPositions[static_cast<size_t>(column)]) + jitter);
    }
    engine.step(kFrame);

    CubeController& c = lane();
    EXPECT_FLOAT_EQ(c.offset, -6);
    ASSERT_EQ(c.instantiatedCubes.size(), static_cast<size_t>(n + 1));
    EXPECT_EQ(c.instantiatedCubes[0], world.startingCube);
    for (int k = 1; k <= n; ++k) {
        GameObject& clone = cubeAt(static_cast<size_t>(k));
        EXPECT_NE(&clone, world.startingCube.get());
        EXPECT_EQ(clone.name(), "Cube");
        EXPECT_TRUE(clone.compareTag("cube"));
        // Clone k starts k units up at z = k x length.
        EXPECT_EQ(clone.transform().position(), Vec3(xs[static_cast<size_t>(k - 1)], k, 4 * k)) << "clone " << k;
        EXPECT_EQ(colourOf(clone), config.palette[0]);
        ASSERT_EQ(clone.transform().childCount(), 1u);
        EXPECT_FALSE(clone.transform().child(0)->activeSelf());
    }
    EXPECT_FLOAT_EQ(c.actualZPosition, 4.0f * n);
    EXPECT_EQ(c.colorsList, config.palette);

    ASSERT_EQ(c.queueOfGems.size(), 10u);
    EXPECT_EQ(liveGems().size(), 10u);
    for (GameObject* gem : liveGems()) {
        EXPECT_FALSE(gem->activeSelf());
        EXPECT_TRUE(gem->compareTag("Pick Up"));
    }

    // The first placement (the starting cube, recycled before any clone dropped): column,
    // jitter, then the gem draw.
    const int column = replay.range(0, 3);
    const float x = static_cast<float>(config.xPositions[static_cast<size_t>(column)]) + replay.range(-0.5f, 0.5f);
    const bool withGem = replay.range(0, 11) == 10;
    GameObject& first = *world.startingCube;
    first.transform().child(0)->setActive(true);  // as if the ball had landed on it
    recycle(first);
    EXPECT_TRUE(c.queueOfCubes.empty());
    EXPECT_TRUE(first.activeSelf());
    EXPECT_FALSE(first.transform().child(0)->activeSelf());
    EXPECT_FLOAT_EQ(first.transform().position().x, x);
    EXPECT_FLOAT_EQ(first.transform().position().z, 4.0f * (n + 1));
    // Placed at y = 5; its drop's first step ran at once: 2 x 5 x slidingSpeed x frame time.
    EXPECT_FLOAT_EQ(first.transform().position().y, 5 - 2 * 5 * config.slidingSpeed * kFrame);
    EXPECT_EQ(c.queueOfGems.size(), withGem ? 9u : 10u);
    EXPECT_EQ(c.counterForSpawnCubes, 2);
}

TEST_F(LaneTest, PlacementsStayInTheColumnsAndRecolourTheWholeLaneOnThe9thThen19th) {
    build();
    const LaneWorldConfig config;
    engine.step(kFrame);
    const size_t objects = engine.objectCount();
    CubeController& c = lane();
    const size_t cubes = c.instantiatedCubes.size();

    std::vector<int> changes;
    Color before = c.currentColor;
    for (int placement = 1; placement <= 60; ++placement) {
        // The oldest cube is the one the trailing trigger meets next: cyclic in build order.
        GameObject& cube = cubeAt(static_cast<size_t>(placement - 1) % cubes);
        // A cube that is off the lane (inactive) is recoloured as well.
        GameObject& parked = cubeAt(static_cast<size_t>(placement + 5) % cubes);
        parked.setActive(false);
        recycle(cube);
        parked.setActive(true);

        const Vec3 p = cube.transform().position();
        EXPECT_GE(p.x, -2.5f);
        EXPECT_LE(p.x, 2.5f);
        EXPECT_FLOAT_EQ(p.z, 4.0f * (12 + placement));
        if (!(c.currentColor == before)) {
            changes.push_back(placement);
            before = c.currentColor;
            for (auto& each : c.instantiatedCubes) EXPECT_EQ(colourOf(*each), c.currentColor);
        }
        EXPECT_EQ(colourOf(cube), c.currentColor);
        steps(6);  // 0.1 s: every cube has settled long before it comes round again
        EXPECT_EQ(engine.objectCount(), objects);
    }
    EXPECT_EQ(changes, (std::vector<int>{9, 19, 29, 39, 49, 59}));
    EXPECT_EQ(liveGems().size(), 10u);
}

TEST(CubeControllerPalette, UsesEveryOtherColourBeforeRepeatingAndNeverKeepsTheCurrentOne) {
    const Color a{1, 0, 0, 1}, b{0, 1, 0, 1}, cc{0, 0, 1, 1};
    std::set<int> secondIsB, thirdIsA;
    for (uint64_t seed = 0; seed < 40; ++seed) {
        Engine engine(EngineConfig{{}, seed, false});
        auto& lane = engine.createObject("CubeLane").addComponent<CubeController>();
        lane.colorsOfTheCube = {a, b, cc};
        lane.FillColors();
        // Nearly equal to A counts as A.
        lane.currentColor = Color{1 - 1e-6f, 0, 0, 1};
        lane.changeColor();
        const Color first = lane.currentColor;
        lane.changeColor();
        const Color second = lane.currentColor;
        lane.changeColor();
        const Color third = lane.currentColor;
        EXPECT_FALSE(first == a) << "seed " << seed;
        EXPECT_FALSE(second == a) << "seed " << seed;
        EXPECT_FALSE(first == second) << "seed " << seed;
        EXPECT_FALSE(third == second) << "seed " << seed;
        if (second == b) secondIsB.insert(static_cast<int>(seed));
        if (third == a) thirdIsA.insert(static_cast<int>(seed));
    }
    // Both orders of the two other colours occur, and A does come back at the third change.
    EXPECT_GT(secondIsB.size(), 0u);
    EXPECT_LT(secondIsB.size(), 40u);
    EXPECT_GT(thirdIsA.size(), 0u);
}

TEST(CubeControllerPalette, APaletteWithoutAnotherColourKeepsTheColourWithAWarning) {
    Engine engine;
    auto& lane = engine.createObject("CubeLane").addComponent<CubeController>();
    const Color only{0.2f, 0.4f, 0.6f, 1};
    lane.colorsOfTheCube = {only, only, only};
    lane.FillColors();
    lane.currentColor = only;
    LogCapture log;
    lane.changeColor();  // must not draw forever
    EXPECT_EQ(lane.currentColor, only);
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
}

TEST_F(LaneTest, ANegativeCloneCountBuildsOnlyTheStartingCubeWithAWarning) {
    LaneWorldConfig config;
    config.numberOfInstantiatedCubes = -3;
    build(config);
    LogCapture log;
    steps(10);
    ASSERT_EQ(lane().instantiatedCubes.size(), 1u);
    EXPECT_EQ(lane().instantiatedCubes[0], world.startingCube);
    EXPECT_FLOAT_EQ(lane().actualZPosition, 0);
    const auto laneWarnings = std::count_if(log.records().begin(), log.records().end(), [](const LogRecord& r) {
        return r.level == LogLevel::Warning && r.text.find("numberOfInstantiatedCubes is -3") != std::string::npos;
    });
    EXPECT_EQ(laneWarnings, 1);
    // The lane still recycles its one cube.
    recycle(*world.startingCube);
    EXPECT_FLOAT_EQ(world.startingCube->transform().position().z, 4);
    EXPECT_TRUE(world.startingCube->activeSelf());
}

TEST_F(LaneTest, TrailingTriggerRecyclesCubesBehindTheBallWithoutCreatingAnything) {
    build();
    engine.step(kFrame);
    const size_t objects = engine.objectCount();
    GameObject& ball = *world.ball;
    CubeController& c = lane();
    const size_t cubes = c.instantiatedCubes.size();

    // Carry the ball along above the lane (gravity is zero before the start, so it stays
    // where it is put) and let the real trigger contacts recycle the cubes.
    int swings = 0;
    for (int frame = 0; frame < 2400; ++frame) {
        const Vec3 b = ball.transform().position() + Vec3(0, 0, 0.1f);
        ball.transform().setPosition(b);
        engine.step(kFrame);
        if (c.randomForMovingTheCubeInXaxis == 8) ++swings;

        ASSERT_EQ(engine.objectCount(), objects) << "frame " << frame;
        EXPECT_FLOAT_EQ(world.lane->transform().position().z, b.z - 6);
        float farthest = -1e9f;
        for (auto& ref : c.instantiatedCubes) {
            const Vec3 p = ref->transform().position();
            ASSERT_TRUE(ref->activeSelf());
            // Recycled only once the ball is 5 units past it: never the cube under the ball.
            EXPECT_GT(p.z, b.z - 5.2f);
            farthest = std::max(farthest, p.z);
        }
        EXPECT_GE(farthest, b.z + 40);
        // Every gem is either free (inactive, at the origin) or rides on its cube.
        size_t bound = 0;
        for (GameObject* gem : liveGems()) {
            if (!gem->activeSelf()) continue;
            ++bound;
            const Vec3 g = gem->transform().position();
            const bool onACube = std::any_of(c.instantiatedCubes.begin(), c.instantiatedCubes.end(), [&](auto& ref) {
                const Vec3 p = ref->transform().position();
                return p.z == g.z && p.x == g.x && std::abs(g.y - p.y - 0.6f) < 1e-4f;
            });
            EXPECT_TRUE(onACube) << "gem at z " << g.z;
        }
        EXPECT_EQ(bound + c.queueOfGems.size(), 10u);
    }
    // 240 units travelled: about 60 recycles.
    const int placements = static_cast<int>((c.actualZPosition - 48) / 4);
    EXPECT_GE(placements, 55);
    EXPECT_EQ(c.instantiatedCubes.size(), cubes);
    EXPECT_GT(swings, 0);

    // Once the ball is gone the trigger stays where it is.
    const float z = world.lane->transform().position().z;
    engine.destroy(world.ball);
    steps(3);
    EXPECT_FLOAT_EQ(world.lane->transform().position().z, z);
}

TEST_F(LaneTest, ADroppingCubeSlowsNearRestSnapsToExactlyZeroAndItsGemRidesAlong) {
    LaneWorldConfig config;
    build(config);
    engine.step(kFrame);
    CubeController& c = lane();

    GameObject& cube = hop::testing::buildCube(engine, "TestCube", Vec3(1.25f, 3, 100));
    Ref<GameObject> gem = c.queueOfGems.front();
    c.queueOfGems.pop();
    gem->setActive(true);
    gem->transform().setPosition(Vec3(1.25f, 3.6f, 100));
    c.startSequence(c.slidingDownTheCubes(cube, gem));

    float y = 3;
    bool slowPhaseSeen = false;
    for (int frame = 0; frame < 120 && y != 0; ++frame) {
        // The step just taken (the first one ran at once when the sequence started).
        const float expected = y >= 0.1f ? y - 2 * (y <= 0.5f ? 0.5f : y) * config.slidingSpeed * kFrame : 0.0f;
        const float now = cube.transform().position().y;
        if (y < 0.1f) {
            EXPECT_EQ(now, 0.0f);
        } else {
            EXPECT_NEAR(now, expected, 1e-5f) << "from " << y;
        }
        if (y <= 0.5f && y >= 0.1f) slowPhaseSeen = true;
        EXPECT_GE(now, 0.0f);
        EXPECT_FLOAT_EQ(cube.transform().position().z, 100);
        if (now != 0) {
            EXPECT_NEAR(gem->transform().position().y - now, 0.6f, 1e-4f);
        }
        y = now;
        engine.step(kFrame);
    }
    ASSERT_EQ(cube.transform().position().y, 0.0f);
    EXPECT_TRUE(slowPhaseSeen);
    EXPECT_EQ(gem->transform().position(), Vec3(cube.transform().position().x, 0.6f, 100));

    // The cube leaves its place (as when recycled): the gem goes back to the pool.
    cube.transform().setPosition(Vec3(0, 0, 0));
    steps(2);
    EXPECT_FALSE(gem->activeSelf());
    EXPECT_EQ(gem->transform().position(), Vec3(0, 0, 0));
    EXPECT_EQ(c.queueOfGems.back(), gem);
    EXPECT_EQ(c.queueOfGems.size(), 10u);
}

TEST_F(LaneTest, ASwingingCubeCarriesItsGemAndFreesItWhenRecycled) {
    LaneWorldConfig config;
    build(config);
    steps(90);  // every clone has dropped and settled
    CubeController& c = lane();

    // A settled cube that is not already swinging.
    GameObject* cube = nullptr;
    for (size_t i = 1; i < c.instantiatedCubes.size() && !cube; ++i) {
        const float x = cubeAt(i).transform().position().x;
        steps(1);
        if (cubeAt(i).transform().position().x == x && cubeAt(i).transform().position().y == 0) cube = &cubeAt(i);
    }
    ASSERT_NE(cube, nullptr);
    const float rest = cube->transform().position().x;
    const float z = cube->transform().position().z;
    Ref<GameObject> gem = c.queueOfGems.front();
    c.queueOfGems.pop();
    gem->setActive(true);
    gem->transform().setPosition(Vec3(rest, 0.6f, z));
    c.startSequence(c.moveCube(*cube, gem, rest));

    const float travel = config.horizontalSpeed * kFrame;
    float low = rest, high = rest;
    for (int frame = 0; frame < 150; ++frame) {
        steps(1);
        const Vec3 p = cube->transform().position();
        low = std::min(low, p.x);
        high = std::max(high, p.x);
        EXPECT_EQ(p.z, z);
        EXPECT_EQ(gem->transform().position(), Vec3(p.x, 0.6f, z));
    }
    // Right until past rest + margin, left until at or below rest - margin.
    EXPECT_GT(high, rest + config.margin);
    EXPECT_LE(high, rest + config.margin + travel + 1e-4f);
    EXPECT_LE(low, rest - config.margin);
    EXPECT_GE(low, rest - config.margin - travel - 1e-4f);

    recycle(*cube);
    const float placedX = cube->transform().position().x;
    steps(1);
    EXPECT_FALSE(gem->activeSelf());
    EXPECT_EQ(gem->transform().position(), Vec3(0, 0, 0));
    EXPECT_EQ(c.queueOfGems.back(), gem);
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_FLOAT_EQ(cube->transform().position().x, placedX) << "the old swing has ended";
        steps(1);
    }
}

TEST_F(LaneTest, AGemDrawnWhileThePoolIsEmptyLeavesTheCubeBare) {
    build();
    engine.step(kFrame);
    CubeController& c = lane();
    std::vector<Ref<GameObject>> taken;
    while (!c.queueOfGems.empty()) {
        taken.push_back(c.queueOfGems.front());
        c.queueOfGems.pop();
    }
    const size_t objects = engine.objectCount();
    // 150 placements: the 1-in-11 gem draw comes up many times.
    for (int placement = 0; placement < 150; ++placement) {
        GameObject& cube = cubeAt(static_cast<size_t>(placement) % c.instantiatedCubes.size());
        recycle(cube);
        EXPECT_TRUE(cube.activeSelf());
        EXPECT_FLOAT_EQ(cube.transform().position().z, 4.0f * (13 + placement));
        steps(6);
    }
    EXPECT_TRUE(c.queueOfGems.empty());
    for (auto& gem : taken) EXPECT_FALSE(gem->activeSelf());
    EXPECT_EQ(engine.objectCount(), objects);
}

TEST_F(LaneTest, TheSceneValuesArePlayableBySteeringTowardsTheNextCube) {
    // The full world with its screen, played by steering with the keyboard axis towards the
    // starting cube, then the cube 4 units past the last landing: the lane must stay ahead, never recycle the cube
    // being flown to, and keep every column reachable within one hop.
    world = hop::testing::buildLaneWorld(engine);
    steps(60);
    world.startButton->press();
    hop::PlayerControllerHoppy& ball = *world.hoppy;
    Input& input = engine.input();
    float landedZ = 0;
    int lastScore = ball.score;
    for (int frame = 0; frame < 6000 && ball.score < 100; ++frame) {
        ASSERT_FALSE(ball.gameOver) << "fell at score " << ball.score;
        const Vec3 b = world.ball->transform().position();
        if (ball.score != lastScore) {
            lastScore = ball.score;
            landedZ = b.z;
        }
        GameObject* next = nullptr;
        for (auto& ref : lane().instantiatedCubes)
            if (ref->activeSelf() && ref->transform().position().z == (ball.score < 0 ? 0 : landedZ + 4))
                next = ref.get();
        ASSERT_NE(next, nullptr) << "no cube to land on at score " << ball.score;
        const float dx = next ? next->transform().position().x - b.x : 0;
        input.setAxis("Horizontal", std::clamp(dx / 0.21f, -1.0f, 1.0f));
        engine.step(kFrame);
    }
    EXPECT_EQ(ball.score, 100);
    EXPECT_FLOAT_EQ(engine.physics().gravity().y, -75);
}
