#pragma once
// JSON texts nested far deeper than any document the game accepts, for the readers' tests.
#include <cstddef>
#include <string>

namespace test_support {

// `depth` arrays inside one another around a number: "[[[…1…]]]".
inline std::string nestedArrays(std::size_t depth) {
    return std::string(depth, '[') + "1" + std::string(depth, ']');
}

// An object whose "pad" member is nested `depth` deep, followed by `rest` (members without braces),
// the way a hostile document hides its bulk in front of valid fields.
inline std::string objectWithDeepPad(std::size_t depth, const std::string& rest = "") {
    return "{\"pad\":" + nestedArrays(depth) + (rest.empty() ? "" : "," + rest) + "}";
}

}  // namespace test_support
