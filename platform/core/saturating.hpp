#pragma once
// Saturating addition for stored 32-bit counters: a sum beyond the range stops at its end
// instead of wrapping round.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace platform {

constexpr std::int32_t addSaturating(std::int32_t a, std::int64_t b) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    // Clamping b first keeps the 64-bit sum itself from overflowing.
    const std::int64_t sum = std::int64_t{a} + std::clamp(b, 4 * lo, 4 * hi);
    return static_cast<std::int32_t>(std::clamp(sum, lo, hi));
}

}  // namespace platform
