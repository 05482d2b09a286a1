#pragma once
// The daily-challenge server's documents: for each day, three distinct challenges drawn from a
// catalogue, the same for the same catalogue, day and seed wherever they are computed, so
// copies of the server agree without talking to one another.
//
// A document is {"startDate":"<day start>","challenges":[<three catalogue entries, unchanged>]}.
// Days are counted in UTC from 0001-01-01, and a day's start is given in seconds from
// 0001-01-01 00:00, the unit the kit's challenge dates use: a later day has a larger start.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/json.hpp"

namespace retention {

inline constexpr std::int64_t kSecondsPerDay = 86400;
inline constexpr int kChallengesPerDay = 3;

// Seconds from 0001-01-01 00:00 to 1970-01-01 00:00.
inline constexpr std::int64_t kUnixEpochSeconds = 62135596800;

class ChallengeSchedule {
public:
    // Reads a catalogue: a JSON object whose "challenges" array holds at least three objects,
    // each with the string values "challengeId" (unique), "name", "actionId", "maxProgress" (a
    // decimal number above 0), "rewardId" and "rewardAmount" (a decimal whole number, 0 or more); other
    // keys are kept. On refusal: nothing, and `error` names the first bad field.
    static std::optional<ChallengeSchedule> fromCatalogue(std::string_view text, std::uint64_t seed, std::string& error);

    // The day that contains this instant (seconds from 0001-01-01 00:00 UTC).
    static std::int64_t dayOf(std::int64_t utcSeconds) { return floorDiv(utcSeconds, kSecondsPerDay); }
    static std::int64_t dayStart(std::int64_t day) { return day * kSecondsPerDay; }
    static std::int64_t dayOfUnixTime(std::int64_t unixSeconds) { return dayOf(unixSeconds + kUnixEpochSeconds); }

    // The catalogue positions of the day's three challenges, in document order.
    std::vector<std::size_t> pick(std::int64_t day) const;
    platform::JsonValue document(std::int64_t day) const;
    std::string documentText(std::int64_t day) const { return platform::writeJson(document(day)); }
    // A strong validator of a document's text: a quoted hex digest, as an ETag header carries it.
    static std::string etagOf(std::string_view documentText);
    // "YYYY-MM-DD" of the day (UTC).
    static std::string dateName(std::int64_t day);

    std::size_t size() const { return entries_.size(); }

private:
    static std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
    std::vector<platform::JsonValue> entries_;
    std::uint64_t catalogueHash_ = 0;
    std::uint64_t seed_ = 0;
};

}  // namespace retention
