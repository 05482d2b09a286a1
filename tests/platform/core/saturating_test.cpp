/*
 * Checks that adding a 64-bit amount to a 32-bit value clamps at the 32-bit ends instead of
 * wrapping.
 */
#include "platform/core/saturating.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace platform {
namespace {

TEST(Saturating, SumsStopAtTheEndsOfTheRange) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();
    struct Case {
        std::int32_t a;
        std::int64_t b;
        std::int32_t sum;
    };
    // The amount must not be narrowed before the sum: cut to 32 bits, -kHuge would become 1. The
    // last pair has extreme inputs but an ordinary sum.
    const Case cases[] = {
        {5, 1, 6},           {kMax, 1, kMax},     {kMax - 1, 1, kMax}, {kMin, -1, kMin},
        {kMax, -kHuge, kMin}, {kMin, kHuge, kMax}, {0, -5, -5},        {kMax, kMin, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(addSaturating(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

}  // namespace
}  // namespace platform
