#include "hop/countdown_format.hpp"

namespace hop {

namespace {

std::string twoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

std::string format(platform::TimeSpan remaining, bool padHoursWithoutDays) {
    // The screens only show a countdown while the gift is not due yet; a span that already
    // ran out must still not print minus signs.
    if (remaining.ticks < 0) remaining.ticks = 0;
    const int days = remaining.days();
    const std::string rest = twoDigits(remaining.minutes()) + ":" + twoDigits(remaining.seconds());
    if (days != 0) return std::to_string(days) + "." + twoDigits(remaining.hours()) + ":" + rest;
    const std::string hours = padHoursWithoutDays ? twoDigits(remaining.hours()) : std::to_string(remaining.hours());
    return hours + ":" + rest;
}

}  // namespace

std::string countdownWithPlainHours(platform::TimeSpan remaining) { return format(remaining, false); }

std::string countdownWithPaddedHours(platform::TimeSpan remaining) { return format(remaining, true); }

}  // namespace hop
