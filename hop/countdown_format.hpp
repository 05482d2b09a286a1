#pragma once
// Text of the free-gift countdown. Both screens write days, hours, minutes and seconds;
// they differ only in how the hours read when there is no day part.
#include <string>

#include "platform/core/time_span.hpp"

namespace hop {

// Game-play screen: "D.HH:MM:SS" with a day part, else "H:MM:SS" (hours without a leading
// zero), e.g. 1.05:07:09, 5:07:09, 12:30:00. A negative span reads as zero.
std::string countdownWithPlainHours(platform::TimeSpan remaining);

// Gift screen: "D.HH:MM:SS" with a day part, else "HH:MM:SS", e.g. 2.03:04:05, 09:05:03.
// A negative span reads as zero.
std::string countdownWithPaddedHours(platform::TimeSpan remaining);

}  // namespace hop
