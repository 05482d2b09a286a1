// The cube scaler: its ping-pong curve, the order of its draws and the heights it shows.
#include "hop/cube_scaler.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/random.hpp"

using namespace platform;
using hop::CubeScaler;

TEST(CubeScalerPingPong, FollowsTheCurveForAnyLength) {
    struct Case {
        float t, length, expected;
    };
    const Case cases[] = {
        {0, 2, 0},    {1, 2, 1},    {2, 2, 2},      {3, 2, 1},     {4, 2, 0},    {5, 2, 1},
        {0.5f, 2, 0.5f}, {-1, 2, 1}, {-3, 2, 1},    {10.25f, 2, 1.75f},
        // Negative length: the constant 2L whatever the time.
        {0, -4, -8},  {3.7f, -4, -8}, {-2, -4, -8}, {100, -0.5f, -1},
        // Zero length: no swing at all (and no NaN).
        {0, 0, 0},    {7, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CubeScaler::pingPong(c.t, c.length), c.expected, 1e-5f) << "t=" << c.t << " L=" << c.length;
}

namespace {

// The draws the scaler makes when created, replayed on a generator with the engine's seed.
struct ExpectedDraws {
    float scaleHeight, scaleSpeed, startHeight;
};
ExpectedDraws replayDraws(const CubeScaler& s) {
    Random r(0);
    ExpectedDraws d{};
    d.scaleHeight = r.range(-s.scaleHeightMin, -s.scaleHeightMax);
    d.scaleSpeed = r.range(s.scaleSpeedMin, s.scaleSpeedMax);
    d.startHeight = s.reverseCubeScale ? r.range(-s.startHeightMin, -s.startHeightMax)
                                       : r.range(s.startHeightMin, s.startHeightMax);
    return d;
}

}  // namespace

TEST(CubeScaler, DefaultBoundsGiveAConstantHeightFromTheDrawsInOrder) {
    Engine engine;
    GameObject& cube = engine.createObject("Pillar");
    auto& scaler = cube.addComponent<CubeScaler>();
    const ExpectedDraws expected = replayDraws(scaler);
    engine.step(1 / 60.f);

    EXPECT_FLOAT_EQ(scaler.scaleHeight, expected.scaleHeight);
    EXPECT_FLOAT_EQ(scaler.scaleSpeed, expected.scaleSpeed);
    EXPECT_FLOAT_EQ(scaler.startHeight, expected.startHeight);
    EXPECT_GE(scaler.scaleHeight, -5.0f);
    EXPECT_LE(scaler.scaleHeight, -3.0f);

    // The ping-pong length scaleHeight - 1 is negative: the height is 2 (scaleHeight - 1) + startHeight.
    const float height = 2 * (scaler.scaleHeight - 1) + scaler.startHeight;
    for (int frame = 0; frame < 30; ++frame) {
        engine.step(1 / 60.f);
        EXPECT_FLOAT_EQ(cube.transform().localScale().y, height);
        EXPECT_FLOAT_EQ(cube.transform().localScale().x, 1);
        EXPECT_FLOAT_EQ(cube.transform().localScale().z, 1);
    }
}

TEST(CubeScaler, NegatedBoundsSwingEveryFrameBetweenBaseAndTop) {
    Engine engine;
    GameObject& cube = engine.createObject("Pillar");
    auto& scaler = cube.addComponent<CubeScaler>();
    scaler.scaleHeightMin = -3;
    scaler.scaleHeightMax = -5;
    engine.step(1 / 60.f);
    ASSERT_GE(scaler.scaleHeight, 3.0f);
    const float base = scaler.startHeight;
    const float top = scaler.startHeight + scaler.scaleHeight - 1;

    float low = 1e9f, high = -1e9f, previous = cube.transform().localScale().y;
    for (int frame = 0; frame < 240; ++frame) {
        engine.step(1 / 60.f);
        const float y = cube.transform().localScale().y;
        // Updated every frame (0.01 s is shorter than a frame), and the two growing
        // sequences agree, so the height is exactly the one curve.
        const float t = static_cast<float>(engine.time().time) * scaler.scaleSpeed;
        EXPECT_FLOAT_EQ(y, CubeScaler::pingPong(t, scaler.scaleHeight - 1) + base);
        EXPECT_NE(y, previous);
        previous = y;
        low = std::min(low, y);
        high = std::max(high, y);
    }
    EXPECT_GE(low, base);
    EXPECT_LE(high, top + 1e-4f);
    // Four seconds at speed >= 3 cover several full swings: both ends are reached closely.
    EXPECT_NEAR(low, base, 0.2f);
    EXPECT_NEAR(high, top, 0.2f);
}

TEST(CubeScaler, ReverseModeShrinksFromANegativeBase) {
    Engine engine;
    GameObject& cube = engine.createObject("Pillar");
    auto& scaler = cube.addComponent<CubeScaler>();
    scaler.reverseCubeScale = true;
    scaler.scaleHeightMin = -3;
    scaler.scaleHeightMax = -5;
    const ExpectedDraws expected = replayDraws(scaler);
    engine.step(1 / 60.f);
    EXPECT_FLOAT_EQ(scaler.startHeight, expected.startHeight);
    EXPECT_GE(scaler.startHeight, -6.0f);
    EXPECT_LE(scaler.startHeight, -1.0f);
    for (int frame = 0; frame < 60; ++frame) {
        engine.step(1 / 60.f);
        // The shrinking sequence started last, so its value is the one left each frame.
        const float t = static_cast<float>(engine.time().time) * scaler.scaleSpeed;
        EXPECT_FLOAT_EQ(cube.transform().localScale().y,
                        scaler.startHeight - CubeScaler::pingPong(t, scaler.scaleHeight - 1));
    }
}
