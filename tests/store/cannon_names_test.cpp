/*
 * Checks the conversion between a cannon number and its "Buyable_N" name. Parsing is strict: case,
 * spaces, signs, leading zeros and trailing characters all matter, and a refused name gives no
 * number.
 */
#include "store/cannon_names.hpp"

#include <gtest/gtest.h>

namespace store {
namespace {

TEST(CannonNamesTest, OnlyBuyableFollowedByACannonNumberWithoutLeadingZeros) {
    struct Case {
        const char* name;
        std::optional<int> number;
    };
    // The pair 110 and 111 marks the upper limit.
    const Case cases[] = {
        {"Buyable_0", 0},       {"Buyable_7", 7},          {"Buyable_110", 110},     {"Buyable_111", std::nullopt},
        {"Buyable_07", std::nullopt}, {"Buyable_", std::nullopt}, {"Buyable_-1", std::nullopt},
        {"buyable_1", std::nullopt},  {"Buyable_1 ", std::nullopt}, {"Buyable_1000", std::nullopt},
        {"Buyable_1x", std::nullopt}, {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(cannonNumberFromName(c.name), c.number) << c.name;
    EXPECT_EQ(cannonName(42), "Buyable_42");
}

}  // namespace
}  // namespace store
