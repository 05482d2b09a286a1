/*
 * Checks the tick arithmetic behind local time: turning calendar dates into ticks, reading clocks,
 * packing a local time into one 64-bit number and back, parsing such a number from text, and
 * splitting a span into days, hours, minutes and seconds. A tick is 100 ns, counted from the start
 * of year 1. The packed form stores the UTC instant with flag bits on top, so both directions need
 * a clock to supply the offset. Most tests use a clock with a fixed or scripted offset; the system
 * clock is tested under zones set through TZ, which is state of the whole process.
 */
#include "platform/core/local_clock.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "platform/core/time_span.hpp"

namespace platform {
namespace {

constexpr std::int64_t kHour = 3600 * kTicksPerSecond;
constexpr std::int64_t kDay = 24 * kHour;
// The top two bits of a packed value tell its kind: bit 63 for local, bit 62 for UTC, neither for
// no stated zone. The ticks lie below them.
constexpr std::int64_t kLocalBit = std::numeric_limits<std::int64_t>::min();  // bit 63
constexpr std::int64_t kUtcBit = std::int64_t{1} << 62;

// A zone whose offset changes from +1 h to +2 h at a given UTC instant, like a daylight-saving switch.
class SwitchingClock final : public LocalClock {
public:
    explicit SwitchingClock(std::int64_t switchUtc) : switchUtc_(switchUtc) {}
    std::int64_t utcNowTicks() const override { return switchUtc_; }
    // The switch instant itself already counts as after the change, so it gets +2 h.
    std::int64_t utcOffsetTicks(std::int64_t utc) const override { return utc < switchUtc_ ? kHour : 2 * kHour; }

private:
    std::int64_t switchUtc_;
};

TEST(LocalClockTest, CivilToTicksKnownDates) {
    EXPECT_EQ(civilToTicks(1, 1, 1), 0);
    // 719'162 days lie between year 1 and 1970, at 864'000'000'000 ticks a day.
    EXPECT_EQ(civilToTicks(1970, 1, 1), 621'355'968'000'000'000);
    EXPECT_EQ(civilToTicks(2020, 1, 1, 12, 30, 15), 637'134'786'150'000'000);
    EXPECT_EQ(civilToTicks(2000, 3, 1) - civilToTicks(2000, 2, 28), 2 * kDay);  // divisible by 400: leap
    EXPECT_EQ(civilToTicks(1900, 3, 1) - civilToTicks(1900, 2, 28), 1 * kDay);  // divisible by 100: not
    EXPECT_EQ(civilToTicks(2024, 3, 1) - civilToTicks(2024, 2, 28), 2 * kDay);
    EXPECT_EQ(civilToTicks(9999, 12, 31, 23, 59, 59), 3'155'378'975'990'000'000);
    // Fields past their range roll over.
    EXPECT_EQ(civilToTicks(2019, 13, 1), civilToTicks(2020, 1, 1));
    // Day 0 is the day before the 1st, here 29 February of a leap year; hour 24 is the next
    // midnight.
    EXPECT_EQ(civilToTicks(2020, 3, 0), civilToTicks(2020, 2, 29));
    EXPECT_EQ(civilToTicks(2020, 1, 1, 24), civilToTicks(2020, 1, 2));
}

TEST(LocalClockTest, ManualClockCanJumpForwardAndBack) {
    const std::int64_t start = civilToTicks(2021, 6, 1, 8);
    ManualLocalClock clock(start, 2 * kHour);
    EXPECT_EQ(clock.nowTicks(), start);
    // The manual clock is set by its local reading, and UTC is derived by subtracting the offset:
    // 08:00 local at +2 h is 06:00 UTC.
    EXPECT_EQ(clock.utcNowTicks(), start - 2 * kHour);
    EXPECT_EQ(clock.nowSeconds(), start / kTicksPerSecond);

    clock.advanceSeconds(1.5);
    EXPECT_EQ(clock.nowTicks(), start + 15'000'000);
    // Steps add up and may be negative: 1.5 s forward and then 86'400 s back leaves the clock one
    // day less 1.5 s behind the start.
    clock.advanceSeconds(-86400.0);
    EXPECT_EQ(clock.nowTicks(), start + 15'000'000 - kDay);
    clock.setLocalTicks(start - 7 * kDay);  // the player set the device back a week
    EXPECT_EQ(clock.nowTicks(), start - 7 * kDay);

    clock.setOffsetTicks(-5 * kHour);  // the local reading stays, the instant moves
    EXPECT_EQ(clock.nowTicks(), start - 7 * kDay);
    // Subtracting a negative offset adds it, so UTC is now five hours ahead of the local reading.
    EXPECT_EQ(clock.utcNowTicks(), start - 7 * kDay + 5 * kHour);
    EXPECT_EQ(clock.utcOffsetTicks(0), -5 * kHour);
}

TEST(LocalClockTest, NowSecondsTruncates) {
    // One tick short of 13 s, where rounding to nearest would give 13.
    ManualLocalClock clock(12 * kTicksPerSecond + 9'999'999);
    EXPECT_EQ(clock.nowSeconds(), 12);
}

TEST(LocalClockTest, LocalBinaryFormOfAKnownInstant) {
    const ManualLocalClock clock(0, kHour);
    const std::int64_t local = civilToTicks(2020, 1, 1);
    // Midnight at +1 h is 23:00 UTC on the previous day, and it is this UTC instant that gets
    // packed.
    const std::int64_t utc = civilToTicks(2019, 12, 31, 23);
    const std::int64_t binary = localTicksToBinary(local, clock);
    // The flag is set in unsigned arithmetic because bit 63 is the sign bit of the signed type;
    // setting it also makes the packed value negative.
    EXPECT_EQ(binary, static_cast<std::int64_t>(static_cast<std::uint64_t>(utc) | (1ull << 63)));
    EXPECT_LT(binary, 0);
    EXPECT_EQ(binary & kUtcBit, 0);
    EXPECT_EQ(binaryToLocalTicks(binary, clock), local);
}

TEST(LocalClockTest, InstantsBeforeYearOneWrapThroughTheTopOfTheTickRange) {
    const ManualLocalClock clock(0, kHour);
    const std::int64_t local = 30 * 60 * kTicksPerSecond;  // 00:30 local is 23:30 the day before, in UTC
    const std::int64_t binary = localTicksToBinary(local, clock);
    // The instant is -30 minutes, which has no room for a sign below the flags, so 2^62 is added
    // to it. Real dates end near 3.16e18 ticks, well under 2^62 (about 4.6e18), so a reader can
    // tell a wrapped value from a late date.
    EXPECT_EQ(binary & ~kLocalBit, kUtcBit - 30 * 60 * kTicksPerSecond);
    EXPECT_EQ(binaryToLocalTicks(binary, clock), local);
}

TEST(LocalClockTest, BinaryRoundTripsAcrossOffsets) {
    // Besides whole hours on both sides of UTC, 5 h 45 min catches code that assumes whole hours.
    // Local time 0 with a positive offset also goes through the wrap below year 1.
    for (const std::int64_t offset : {std::int64_t{0}, kHour, -8 * kHour, 14 * kHour, 5 * kHour + 45 * 60 * kTicksPerSecond}) {
        const ManualLocalClock clock(0, offset);
        for (const std::int64_t local : {std::int64_t{0}, civilToTicks(1999, 12, 31, 23, 59, 59) + 1234567,
                                         civilToTicks(2038, 1, 19, 3, 14, 8), civilToTicks(9999, 12, 31, 12)}) {
            EXPECT_EQ(binaryToLocalTicks(localTicksToBinary(local, clock), clock), local) << offset << " " << local;
        }
    }
}

TEST(LocalClockTest, BinaryUsesTheOffsetInForceAtTheInstant) {
    const std::int64_t switchUtc = civilToTicks(2021, 3, 28, 1);
    const SwitchingClock clock(switchUtc);
    // Both readings are over twelve hours away from the switch, so neither falls in the hour that
    // the change skips.
    const std::int64_t before = civilToTicks(2021, 3, 27, 12);  // +1 h applies
    const std::int64_t after = civilToTicks(2021, 3, 29, 12);   // +2 h applies
    EXPECT_EQ(localTicksToBinary(before, clock) & ~kLocalBit, before - kHour);
    EXPECT_EQ(localTicksToBinary(after, clock) & ~kLocalBit, after - 2 * kHour);
    EXPECT_EQ(binaryToLocalTicks(localTicksToBinary(before, clock), clock), before);
    EXPECT_EQ(binaryToLocalTicks(localTicksToBinary(after, clock), clock), after);
}

TEST(LocalClockTest, BinaryOfOtherKinds) {
    const ManualLocalClock clock(0, 3 * kHour);
    const std::int64_t ticks = civilToTicks(2022, 5, 5, 10);
    EXPECT_EQ(binaryToLocalTicks(ticks, clock), ticks);                  // no zone stated: as is
    // 10:00 marked as UTC reads as 13:00 at +3 h.
    EXPECT_EQ(binaryToLocalTicks(ticks | kUtcBit, clock), ticks + 3 * kHour);  // UTC: converted to local
}

TEST(LocalClockTest, ParseInt64) {
    struct Case {
        const char* text;
        // Empty when the text must be refused.
        std::optional<std::int64_t> expected;
    };
    // The whole text must be an optional minus followed by digits. The lowest value has a
    // magnitude one above the highest, so parsing it as a positive signed number and then negating
    // would overflow.
    const Case cases[] = {
        {"0", 0},
        {"-0", 0},
        {"42", 42},
        {"007", 7},
        {"-8585987200000000000", -8585987200000000000},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1a", std::nullopt},
        {"0x10", std::nullopt},
        {"1.5", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseInt64(c.text), c.expected) << '"' << c.text << '"';
    // The explicit length keeps the zero byte in the view; as a plain C string the text would end
    // at "12" and be accepted.
    EXPECT_EQ(parseInt64(std::string_view("12\0", 3)), std::nullopt);
}

// Sets TZ for one test and puts the previous zone back afterwards.
class ScopedTimeZone {
public:
    // The old value is copied into a string before setenv, which may invalidate the pointer getenv
    // returned. tzset makes the C library take up the new zone.
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) previous_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (previous_) {
            ::setenv("TZ", previous_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    // Empty means TZ was not set at all, so the destructor removes it rather than setting it to an
    // empty string.
    std::optional<std::string> previous_;
};

TEST(LocalClockTest, SystemClockFollowsTheZoneRules) {
    // Built before either zone is set, so it has to follow zone changes made during its lifetime.
    const SystemLocalClock clock;
    EXPECT_GT(clock.utcNowTicks(), civilToTicks(2020, 1, 1));
    {
        // The inner block ends this zone, restoring TZ, before the next one is set.
        const ScopedTimeZone zone("UTC0");
        EXPECT_EQ(clock.utcOffsetTicks(civilToTicks(2020, 7, 1)), 0);
    }
    {
        // POSIX rule: standard time +1 h, summer time +2 h from the last Sunday of March to the last of October.
        const ScopedTimeZone zone("<+01>-1<+02>,M3.5.0/2,M10.5.0/3");
        // POSIX counts offsets west of Greenwich as positive, so the -1 in the zone text means one
        // hour ahead of UTC.
        EXPECT_EQ(clock.utcOffsetTicks(civilToTicks(2020, 1, 15)), kHour);
        EXPECT_EQ(clock.utcOffsetTicks(civilToTicks(2020, 7, 15)), 2 * kHour);
        EXPECT_EQ(clock.utcOffsetTicks(civilToTicks(1960, 1, 15, 6)), kHour);  // before 1970 too
        // The local reading lies between two UTC readings shifted by one of the zone's offsets.
        const std::int64_t utcBefore = clock.utcNowTicks();
        const std::int64_t local = clock.nowTicks();
        const std::int64_t utcAfter = clock.utcNowTicks();
        // Time passes between the calls, so the local reading is bracketed by two UTC readings
        // instead of compared exactly. Either offset is accepted because the season depends on the
        // day the test runs.
        const auto within = [&](std::int64_t offset) {
            return utcBefore + offset <= local && local <= utcAfter + offset;
        };
        EXPECT_TRUE(within(kHour) || within(2 * kHour));
    }
}

TEST(TimeSpanTest, ComponentsOfPositiveAndNegativeSpans) {
    struct Case {
        std::int64_t ticks;
        int days, hours, minutes, seconds;
        // The whole span in seconds, whereas the fields above hold what is left after the larger
        // units: 1 day, 2 h, 3 min and 4 s total 93'784.
        std::int64_t totalSeconds;
    };
    const std::int64_t s = kTicksPerSecond;
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0},
        {((1 * 24 + 2) * 3600 + 3 * 60 + 4) * s, 1, 2, 3, 4, 93784},
        {-((1 * 24 + 2) * 3600 + 3 * 60 + 4) * s, -1, -2, -3, -4, -93784},
        {-(26 * 3600) * s, -1, -2, 0, 0, -93600},
        {s - 1, 0, 0, 0, 0, 0},              // just under a second truncates to zero
        {-(s + s / 2), 0, 0, 0, -1, -1},     // -1.5 s truncates toward zero
        {(23 * 3600 + 59 * 60 + 59) * s, 0, 23, 59, 59, 86399},
        {400 * 86400 * s, 400, 0, 0, 0, 34'560'000},
    };
    for (const Case& c : cases) {
        const TimeSpan span{c.ticks};
        EXPECT_EQ(span.days(), c.days) << c.ticks;
        EXPECT_EQ(span.hours(), c.hours) << c.ticks;
        EXPECT_EQ(span.minutes(), c.minutes) << c.ticks;
        EXPECT_EQ(span.seconds(), c.seconds) << c.ticks;
        EXPECT_EQ(span.totalSeconds(), c.totalSeconds) << c.ticks;
    }
}

TEST(TimeSpanTest, SecondsConversions) {
    EXPECT_EQ(TimeSpan::fromSeconds(90).ticks, 900'000'000);
    // The minutes truncate toward zero as well: -90 s is -1 minute with -30 s left over, not -2
    // minutes.
    EXPECT_EQ(TimeSpan::fromSeconds(-90).minutes(), -1);
    // Multiplying by 10'000'000 would overflow here, so the result stops at the end of the range
    // on the matching side.
    EXPECT_EQ(TimeSpan::fromSeconds(std::numeric_limits<std::int64_t>::max()).ticks,
              std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(TimeSpan::fromSeconds(std::numeric_limits<std::int64_t>::min()).ticks,
              std::numeric_limits<std::int64_t>::min());
    EXPECT_DOUBLE_EQ(TimeSpan{-15'000'000}.totalSecondsExact(), -1.5);
    EXPECT_DOUBLE_EQ(TimeSpan{1}.totalSecondsExact(), 1e-7);
    EXPECT_EQ(TimeSpan{std::numeric_limits<std::int64_t>::max()}.days(), 10'675'199);
    EXPECT_LT(TimeSpan::fromSeconds(1), TimeSpan::fromSeconds(2));
    EXPECT_EQ(TimeSpan::fromSeconds(60), TimeSpan{TimeSpan::kTicksPerMinute});
}

}  // namespace
}  // namespace platform
