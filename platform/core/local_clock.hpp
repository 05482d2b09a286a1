#pragma once
// The device's local clock, injectable so tests and bots can set it back or jump it forward.
// Ticks are 100-ns units since 0001-01-01 00:00:00 (proleptic Gregorian).

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

constexpr std::int64_t kTicksPerSecond = 10'000'000;

class LocalClock {
public:
    virtual ~LocalClock() = default;
    virtual std::int64_t utcNowTicks() const = 0;                          // ticks since 0001-01-01 UTC
    virtual std::int64_t utcOffsetTicks(std::int64_t utcTicks) const = 0;  // local offset in force at that instant

    std::int64_t nowTicks() const;    // local date-time ticks: utc + offset
    std::int64_t nowSeconds() const;  // nowTicks() / kTicksPerSecond, truncated ("local-clock seconds")
};

// The real clock; the offset follows the C library's local-time rules (TZ / the system zone).
class SystemLocalClock final : public LocalClock {
public:
    std::int64_t utcNowTicks() const override;
    std::int64_t utcOffsetTicks(std::int64_t utcTicks) const override;
};

// A clock that only moves when told to. Its state is the local time and one fixed offset;
// each setter changes just what it names (setOffsetTicks keeps the local time, moving the UTC instant).
class ManualLocalClock final : public LocalClock {
public:
    explicit ManualLocalClock(std::int64_t localTicks, std::int64_t offsetTicks = 0);
    void setLocalTicks(std::int64_t localTicks);
    void advanceSeconds(double seconds);  // negative goes back; rounded to the nearest tick
    void setOffsetTicks(std::int64_t offsetTicks);

    std::int64_t utcNowTicks() const override;
    std::int64_t utcOffsetTicks(std::int64_t utcTicks) const override;  // the fixed offset, at any instant

private:
    std::int64_t localTicks_;
    std::int64_t offsetTicks_;
};

// Ticks of a calendar date-time, proleptic Gregorian, no zone. Out-of-range fields roll over
// (month 13 is January of the next year, day 0 the last day of the previous month).
std::int64_t civilToTicks(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// The signed 64-bit binary date form of a LOCAL date-time: bit 63 set, bit 62 clear, bits 0..61 the instant as
// UTC ticks (local ticks minus the offset in force at that instant, plus 2^62 when negative). Negative as int64.
std::int64_t localTicksToBinary(std::int64_t localTicks, const LocalClock& clock);

// Inverse of localTicksToBinary, returning local ticks. Bit 63 set: local form (UTC ticks within one day
// below 2^62 wrap back to negative), converted with the offset at that instant. Bit 62 set alone: UTC ticks,
// converted to local. Both clear: plain ticks of no stated zone, returned as they are.
std::int64_t binaryToLocalTicks(std::int64_t binary, const LocalClock& clock);

// Decimal text of a signed 64-bit integer: optional leading '-', digits only, no spaces, in range. nullopt otherwise.
std::optional<std::int64_t> parseInt64(std::string_view text);

}  // namespace platform
