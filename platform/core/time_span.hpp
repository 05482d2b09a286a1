#pragma once
// A signed duration counted in 100-ns ticks.

#include <compare>
#include <cstdint>

namespace platform {

struct TimeSpan {
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerMinute = kTicksPerSecond * 60;
    static constexpr std::int64_t kTicksPerHour = kTicksPerMinute * 60;
    static constexpr std::int64_t kTicksPerDay = kTicksPerHour * 24;
    static constexpr std::int64_t kMaxSeconds = INT64_MAX / kTicksPerSecond;

    std::int64_t ticks = 0;

    // Saturates at the int64 limits instead of overflowing (seconds may come from a damaged save).
    static constexpr TimeSpan fromSeconds(std::int64_t seconds) {
        if (seconds > kMaxSeconds) return TimeSpan{INT64_MAX};
        if (seconds < -kMaxSeconds) return TimeSpan{INT64_MIN};
        return TimeSpan{seconds * kTicksPerSecond};
    }

    constexpr std::int64_t totalSeconds() const { return ticks / kTicksPerSecond; }  // truncated toward zero
    constexpr double totalSecondsExact() const { return static_cast<double>(ticks) / kTicksPerSecond; }

    // Components truncate toward zero and carry the span's sign: -(1 day 2 h) -> days -1, hours -2.
    constexpr int days() const { return static_cast<int>(ticks / kTicksPerDay); }
    constexpr int hours() const { return static_cast<int>(ticks / kTicksPerHour % 24); }      // -23..23
    constexpr int minutes() const { return static_cast<int>(ticks / kTicksPerMinute % 60); }  // -59..59
    constexpr int seconds() const { return static_cast<int>(ticks / kTicksPerSecond % 60); }  // -59..59

    friend constexpr auto operator<=>(const TimeSpan&, const TimeSpan&) = default;
};

}  // namespace platform
