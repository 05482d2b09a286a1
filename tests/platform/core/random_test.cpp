/*
 * Pins down the seeded generator and the mappings built on it. Raw outputs and one integer mapping
 * are compared with fixed reference values, so a change in the algorithm or in the number of draws
 * shows up at once. The other tests check ranges, edge cases and distribution; their seeds are
 * fixed, so the statistical tolerances give the same result on each run. Integer ranges leave out
 * the upper end, while float ranges include both.
 */
#include "platform/core/random.hpp"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

namespace platform {
namespace {

// Reference outputs of xoshiro256** seeded through splitmix64, computed independently of this code.
// A change here changes every seeded sequence in the game.
TEST(RandomTest, RawSequenceMatchesTheReferenceGenerator) {
    Random zero;  // default seed is 0
    EXPECT_EQ(zero.next(), 0x99ec5f36cb75f2b4ull);
    EXPECT_EQ(zero.next(), 0xbf6e1f784956452aull);

    Random r(12345);
    const std::array<std::uint64_t, 4> expected{0xbe6a36374160d49bull, 0x214aaa0637a688c6ull, 0xf69d16de9954d388ull,
                                                0x0c60048c4e96e033ull};
    for (std::uint64_t e : expected) EXPECT_EQ(r.next(), e);
}

TEST(RandomTest, IntRangeMatchesTheReferenceMapping) {
    Random r(7);
    const std::array<int, 8> expected{4, 4, 8, -6, -6, -9, 6, 6};
    for (int e : expected) EXPECT_EQ(r.range(-10, 10), e);
    // Continues the same sequence as the eight draws above, so it also depends on how much of the
    // generator they used up.
    EXPECT_EQ(r.range(INT_MIN, INT_MAX), -1306405705);
}

TEST(RandomTest, SeedRestartsTheSequence) {
    Random r(99);
    const std::uint64_t first = r.next();
    const float second = r.value();
    // Moves the state further on, so that seeding has to rewind it rather than find it where it
    // was.
    r.next();
    r.seed(99);
    EXPECT_EQ(r.next(), first);
    EXPECT_EQ(r.value(), second);
    EXPECT_NE(Random(1).next(), Random(2).next());
}

TEST(RandomTest, IntRangeExcludesTheUpperEndAndIsUniform) {
    Random r(3);
    std::array<int, 3> counts{};
    for (int i = 0; i < 30000; ++i) {
        const int v = r.range(5, 8);
        ASSERT_GE(v, 5);
        ASSERT_LT(v, 8);
        ++counts[static_cast<std::size_t>(v - 5)];
    }
    // Each of the three values is expected 30000 / 3 = 10000 times. The standard deviation is
    // about 82, so 400 leaves room for chance but not for a real bias.
    for (int c : counts) EXPECT_NEAR(c, 10000, 400);
}

TEST(RandomTest, IntRangeEdgeCases) {
    Random r(11);
    EXPECT_EQ(r.range(4, 4), 4);
    EXPECT_EQ(r.range(4, 2), 4);  // b <= a returns a
    // The difference of these two does not fit in an int, so the order must be tested before any
    // span is worked out.
    EXPECT_EQ(r.range(INT_MAX, INT_MIN), INT_MAX);
    EXPECT_EQ(r.range(-3, -2), -3);
    bool sawNegative = false, sawPositive = false;
    for (int i = 0; i < 1000; ++i) {
        const int v = r.range(INT_MIN, INT_MAX);  // the widest span must not overflow
        ASSERT_LT(v, INT_MAX);
        sawNegative |= v < 0;
        sawPositive |= v > 0;
    }
    EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(RandomTest, UnitMappingReachesBothEnds) {
    using random_detail::unitFromBits;
    EXPECT_EQ(unitFromBits(0), 0.0f);
    EXPECT_EQ(unitFromBits(0x000000ffffffffffull), 0.0f);  // only the top 24 bits count
    // The top end is exactly 1. Dividing the 24 bits by 2^24 would stop at 1 - 2^-24.
    EXPECT_EQ(unitFromBits(~0ull), 1.0f);
    // Bit 40 is the lowest of the counted bits, so this is the smallest step above 0; the next
    // line takes the same step down from 1.
    EXPECT_GT(unitFromBits(1ull << 40), 0.0f);
    EXPECT_LT(unitFromBits(~0ull - (1ull << 40)), 1.0f);
}

TEST(RandomTest, FloatMappingHitsTheEndsExactlyAndNeverLeavesTheRange) {
    using random_detail::lerpInclusive;
    struct Case {
        float a, b;
    };
    const float big = std::numeric_limits<float>::max();
    // For -big to big the difference b - a overflows to infinity, so the plain a + (b - a) * t
    // would fail. The other pairs try reversed ends, values that round, very unlike magnitudes and
    // an empty interval.
    for (const Case c : {Case{3.0f, 5.0f}, Case{5.0f, 3.0f}, Case{-0.1f, 0.7f}, Case{-big, big}, Case{1e-30f, 1e30f},
                         Case{2.5f, 2.5f}}) {
        const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        EXPECT_EQ(lerpInclusive(c.a, c.b, 0.0f), lo) << c.a << " " << c.b;
        EXPECT_EQ(lerpInclusive(c.a, c.b, 1.0f), hi) << c.a << " " << c.b;
        // 1/64 is exact in binary, so the sum reaches 1.0 without drift and the upper end is
        // tested too.
        for (float t = 0.0f; t <= 1.0f; t += 1.0f / 64) {
            const float v = lerpInclusive(c.a, c.b, t);
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
        }
    }
}

TEST(RandomTest, FloatRangeIsOrderInsensitiveAndCoversTheInterval) {
    Random r(5);
    double sum = 0;
    // Both start outside the interval on the far side, so the first draw replaces them.
    float lowest = 10, highest = -10;
    for (int i = 0; i < 20000; ++i) {
        const float v = r.range(5.0f, 3.0f);
        ASSERT_GE(v, 3.0f);
        ASSERT_LE(v, 5.0f);
        sum += v;
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    // The middle of 3 to 5 is 4, and the mean of 20000 draws strays by about 0.004, well inside
    // 0.02.
    EXPECT_NEAR(sum / 20000, 4.0, 0.02);
    // About 0.5% of the draws, some 100 of 20000, should fall within 0.01 of either end.
    EXPECT_LT(lowest, 3.01f);
    EXPECT_GT(highest, 4.99f);
    EXPECT_EQ(r.range(2.0f, 2.0f), 2.0f);
    for (int i = 0; i < 1000; ++i) {
        const float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

// Uniform in the ball means the inner ball of half radius holds 1/8 of the points (1/4 in the disc);
// normalizing cube points or sampling radius uniformly would put far more there.
TEST(RandomTest, SphereAndCirclePointsAreUniformInside) {
    Random r(21);
    const int n = 20000;
    int innerSphere = 0, innerCircle = 0;
    glm::dvec3 meanSphere{0};
    for (int i = 0; i < n; ++i) {
        const glm::vec3 p = r.insideUnitSphere();
        const float len = glm::length(p);
        // The small allowance covers rounding in the length of a point on the surface.
        ASSERT_LE(len, 1.0f + 1e-6f);
        innerSphere += len < 0.5f;
        meanSphere += glm::dvec3(p);
        const glm::vec2 q = r.insideUnitCircle();
        ASSERT_LE(glm::length(q), 1.0f + 1e-6f);
        innerCircle += glm::length(q) < 0.5f;
    }
    // The fractions stray by about 0.0023 for the ball and 0.0031 for the disc, so the tolerances
    // are over four times that.
    EXPECT_NEAR(innerSphere / double(n), 1.0 / 8, 0.01);
    EXPECT_NEAR(innerCircle / double(n), 1.0 / 4, 0.015);
    meanSphere /= double(n);
    // A mean close to the centre shows that no direction is favoured, which the radius counts
    // above cannot see.
    EXPECT_LT(glm::length(meanSphere), 0.02);
}

}  // namespace
}  // namespace platform
