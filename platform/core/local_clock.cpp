/*
 * Reads the wall clock as 100 ns ticks counted from 0001-01-01 and converts dates and stored
 * values to and from that scale. A clock supplies a UTC instant and the zone offset in force at
 * it, and local time is their sum. The system clock takes both from the platform, while the manual
 * one holds a local reading and derives UTC from it. The binary form of a local time keeps the UTC
 * instant in the low 62 bits and marks its kind above them, so reading it back applies the offset
 * of the clock passed in then.
 */
#include "platform/core/local_clock.hpp"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/core/time_span.hpp"

namespace platform {

namespace {

constexpr std::int64_t kTicksPerDay = TimeSpan::kTicksPerDay;
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01 00:00:00
constexpr std::uint64_t kLocalKindBit = 1ull << 63;
constexpr std::uint64_t kUtcKindBit = 1ull << 62;
constexpr std::uint64_t kTicksMask = kUtcKindBit - 1;  // bits 0..61

constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Days from 1970-01-01 to a proleptic Gregorian date (month 1..12, day may be any value).
constexpr std::int64_t daysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
    // Years are counted from March, which puts the leap day last, so January and February belong
    // to the year before. For 1970-01-01 that gives y 1969, era 4, yoe 369, doy 306 and doe
    // 135080; 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Wrapping arithmetic: extreme inputs from a hostile save file must not be undefined behaviour.
std::int64_t wrapAdd(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

}  // namespace

std::int64_t LocalClock::nowTicks() const {
    const std::int64_t utc = utcNowTicks();
    return wrapAdd(utc, utcOffsetTicks(utc));
}

std::int64_t LocalClock::nowSeconds() const { return nowTicks() / kTicksPerSecond; }

std::int64_t SystemLocalClock::utcNowTicks() const {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, kTicksPerSecond>>;
    const auto sinceEpoch = std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch());
    return kUnixEpochTicks + sinceEpoch.count();
}

std::int64_t SystemLocalClock::utcOffsetTicks(std::int64_t utcTicks) const {
    // Re-reading the zone rules lets a changed TZ take effect; the C library skips the work when nothing changed.
    ::tzset();
    // Rounds down so that a fraction of a second before 1970 falls in the second that contains it,
    // not in the one after.
    const auto seconds = static_cast<std::time_t>(floorDiv(utcTicks - kUnixEpochTicks, kTicksPerSecond));
    std::tm local{};
    if (::localtime_r(&seconds, &local) == nullptr) return 0;
    return static_cast<std::int64_t>(local.tm_gmtoff) * kTicksPerSecond;
}

ManualLocalClock::ManualLocalClock(std::int64_t localTicks, std::int64_t offsetTicks)
    : localTicks_(localTicks), offsetTicks_(offsetTicks) {}

void ManualLocalClock::setLocalTicks(std::int64_t localTicks) { localTicks_ = localTicks; }

void ManualLocalClock::advanceSeconds(double seconds) {
    localTicks_ = wrapAdd(localTicks_, std::llround(seconds * static_cast<double>(kTicksPerSecond)));
}

void ManualLocalClock::setOffsetTicks(std::int64_t offsetTicks) { offsetTicks_ = offsetTicks; }

// Adding the offset back in nowTicks gives exactly localTicks_, so changing the offset moves UTC
// and leaves the local reading alone.
std::int64_t ManualLocalClock::utcNowTicks() const { return wrapAdd(localTicks_, -offsetTicks_); }

std::int64_t ManualLocalClock::utcOffsetTicks(std::int64_t) const { return offsetTicks_; }

std::int64_t civilToTicks(int year, int month, int day, int hour, int minute, int second) {
    const std::int64_t monthIndex = static_cast<std::int64_t>(month) - 1;
    // Months outside 1..12 carry into the year: month 13 becomes January of the next, and month 0
    // has index -1, which floors to December of the year before.
    const std::int64_t y = year + floorDiv(monthIndex, 12);
    const std::int64_t m = monthIndex - floorDiv(monthIndex, 12) * 12 + 1;
    const std::int64_t days = daysFromCivil(y, m, day) - daysFromCivil(1, 1, 1);
    const std::int64_t secondsOfDay =
        static_cast<std::int64_t>(hour) * 3600 + static_cast<std::int64_t>(minute) * 60 + second;
    return days * kTicksPerDay + secondsOfDay * kTicksPerSecond;
}

std::int64_t localTicksToBinary(std::int64_t localTicks, const LocalClock& clock) {
    // The offset depends on the UTC instant, which is what we are looking for: estimate the instant with the
    // offset at the local reading, then take the offset in force at that estimate.
    const std::int64_t estimate = wrapAdd(localTicks, -clock.utcOffsetTicks(localTicks));
    const std::int64_t utc = wrapAdd(localTicks, -clock.utcOffsetTicks(estimate));
    std::uint64_t stored = static_cast<std::uint64_t>(utc);
    // An instant of -1 is stored as 2^62 - 1, within the last day of the 62-bit range, where
    // binaryToLocalTicks recognises it and subtracts 2^62 again.
    if (utc < 0) stored += kUtcKindBit;
    return static_cast<std::int64_t>((stored & kTicksMask) | kLocalKindBit);
}

std::int64_t binaryToLocalTicks(std::int64_t binary, const LocalClock& clock) {
    const auto bits = static_cast<std::uint64_t>(binary);
    std::int64_t utc = static_cast<std::int64_t>(bits & kTicksMask);
    if ((bits & kLocalKindBit) != 0) {
        // Instants just before 0001-01-01 UTC were stored with 2^62 added.
        if (utc > static_cast<std::int64_t>(kUtcKindBit) - kTicksPerDay) utc -= static_cast<std::int64_t>(kUtcKindBit);
    } else if ((bits & kUtcKindBit) == 0) {
        // Without a kind bit the value is taken as a plain reading, and no offset is applied.
        return binary;
    }
    return wrapAdd(utc, clock.utcOffsetTicks(utc));
}

std::optional<std::int64_t> parseInt64(std::string_view text) {
    // The whole text must be one number in range: "-5" is read, while "+5", "12 " and an empty
    // text give nothing.
    if (text.empty() || text.front() == '+') return std::nullopt;
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end) return std::nullopt;
    return value;
}

}  // namespace platform
