/*
 * Checks a challenge catalogue and draws each day's challenges from it by a repeatable
 * calculation. A successful read keeps the entries, a hash of them and the seed; picking a day
 * mixes these with the day number into a new random generator, and the document is built from the
 * positions picked. Nothing is changed after the read, so days can be asked for in any order, and
 * as often as needed, with the same results.
 */
#include "retention/challenge_schedule.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

#include "platform/core/random.hpp"
#include "platform/core/number_text.hpp"

namespace retention {

using platform::JsonValue;

namespace {

// The product wraps at 64 bits, which unsigned arithmetic defines, and bytes are taken as unsigned
// so that the signedness of char makes no difference. Both the daily picks and the ETags come from
// this hash: changing a constant changes them, and servers with different constants would
// disagree.
std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// A fixed-notation number above 0, or (wholeOnly) a whole number in 0..INT32_MAX.
bool isDecimalNumber(const std::string& s, bool wholeOnly) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    if (wholeOnly) {
        long long v = 0;
        auto [p, ec] = std::from_chars(s.data(), end, v);
        // The whole text must be used up: "12a" stops at the a and is refused, as is "2147483648",
        // which is one above INT32_MAX.
        return ec == std::errc() && p == end && v >= 0 && v <= INT32_MAX;
    }
    // Fixed notation: no exponent.
    if (s.find_first_of("eE") != std::string::npos) return false;
    const std::optional<double> v = platform::parseDouble(s);
    return v && *v > 0;
}

}  // namespace

std::optional<ChallengeSchedule> ChallengeSchedule::fromCatalogue(std::string_view text, std::uint64_t seed,
                                                                  std::string& error) {
    std::optional<JsonValue> doc = platform::parseJsonObject(text, "Challenge catalogue");
    if (!doc) {
        error = "the catalogue is not a JSON object";
        return std::nullopt;
    }
    auto list = doc->find("challenges");
    if (list == doc->end() || !list->is_array()) {
        error = "challenges: missing or not an array";
        return std::nullopt;
    }
    if (list->size() < static_cast<std::size_t>(kChallengesPerDay)) {
        error = "challenges: " + std::to_string(list->size()) + " entries, at least " +
                std::to_string(kChallengesPerDay) + " needed";
        return std::nullopt;
    }
    ChallengeSchedule s;
    std::set<std::string> ids;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const JsonValue& e = (*list)[i];
        const std::string at = "challenges[" + std::to_string(i) + "]";
        if (!e.is_object()) {
            error = at + ": not an object";
            return std::nullopt;
        }
        // Every key is checked here first because the lines below read these fields as strings
        // without asking again.
        for (const char* key : {"challengeId", "name", "actionId", "maxProgress", "rewardId", "rewardAmount"}) {
            auto v = e.find(key);
            if (v == e.end() || !v->is_string()) {
                error = at + "." + key + ": missing or not a string";
                return std::nullopt;
            }
        }
        if (!isDecimalNumber(e["maxProgress"].get<std::string>(), false)) {
            error = at + ".maxProgress: not a decimal number above 0";
            return std::nullopt;
        }
        if (!isDecimalNumber(e["rewardAmount"].get<std::string>(), true)) {
            error = at + ".rewardAmount: not a decimal whole number of 0 or more";
            return std::nullopt;
        }
        // Ids must be unique because pick() only keeps positions apart; two positions with one id
        // could put the same challenge into a day twice.
        if (!ids.insert(e["challengeId"].get<std::string>()).second) {
            error = at + ".challengeId: \"" + e["challengeId"].get<std::string>() + "\" appears twice";
            return std::nullopt;
        }
        s.entries_.push_back(e);
    }
    // The hash covers the parsed list written out again, not the raw text. Spacing and keys
    // outside "challenges" therefore leave the picks alone, while a changed or moved entry alters
    // them.
    s.catalogueHash_ = fnv1a(platform::writeJson(*list));
    s.seed_ = seed;
    return s;
}

std::vector<std::size_t> ChallengeSchedule::pick(std::int64_t day) const {
    // One generator per (catalogue, day, seed): Random's splitmix64 seeding spreads the mix.
    platform::Random random(catalogueHash_ ^ (static_cast<std::uint64_t>(day) * 0x9E3779B97F4A7C15ull) ^
                            (seed_ * 0xBF58476D1CE4E5B9ull + 0x94D049BB133111EBull));
    // Draws without putting back. With five entries and draws 1, 1, 2, the list 0 1 2 3 4 gives 1,
    // then 0 2 3 4 gives 2, then 0 3 4 gives 4. The erase keeps the rest in order, and that order
    // decides what the next draw means, so another way of removing would change the picks.
    std::vector<std::size_t> left(entries_.size());
    for (std::size_t i = 0; i < left.size(); ++i) left[i] = i;
    std::vector<std::size_t> chosen;
    while (chosen.size() < static_cast<std::size_t>(kChallengesPerDay) && !left.empty()) {
        const int k = random.range(0, static_cast<int>(left.size()));
        chosen.push_back(left[static_cast<std::size_t>(k)]);
        left.erase(left.begin() + k);
    }
    return chosen;
}

JsonValue ChallengeSchedule::document(std::int64_t day) const {
    JsonValue doc = JsonValue::object();
    doc["startDate"] = std::to_string(dayStart(day));
    JsonValue list = JsonValue::array();
    for (std::size_t i : pick(day)) list.push_back(entries_[i]);
    doc["challenges"] = std::move(list);
    return doc;
}

// The digest is padded to 16 digits, so with its two quotes and the closing zero it takes 19 bytes
// of the buffer.
std::string ChallengeSchedule::etagOf(std::string_view documentText) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "\"%016llx\"", static_cast<unsigned long long>(fnv1a(documentText)));
    return buf;
}

std::string ChallengeSchedule::dateName(std::int64_t day) {
    // Civil date from a day count (days from 0001-01-01), after H. Hinnant's days_from_civil inverse.
    std::int64_t z = day - 719162 + 719468;  // shift to days from 0000-03-01
    // Division rounds towards zero, so negative days are shifted first to round down: for z = -1
    // this gives era -1 and day 146096 of that era, its last. An era is 400 years, or 146097 days.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes out the leap days so that dividing by 365 gives the year within the era, 0 to 399. Day
    // 719162 has z = 719468, era 4 and doe 135080, so yoe is 134991 / 365 = 369 and y is 1969.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t y = yoe + era * 400;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0, which puts the leap day at the end of the year. In the same
    // example doy is 306, so mp is 10, d is 1 and m is 1.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the March-based year before, so the example ends as
    // 1970-01-01.
    if (m <= 2) ++y;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02d-%02d", static_cast<long long>(y), static_cast<int>(m), static_cast<int>(d));
    return buf;
}

}  // namespace retention
