/*
 * Checks the daily challenge schedule: a catalogue text and a seed give a schedule, and a day
 * number gives that day's batch of three challenges. The helpers write catalogues as JSON text, so
 * good ones pass through the same parsing as the texts that must be refused. Day numbers count
 * from 0001-01-01. A batch depends only on catalogue, seed and day, so two schedules built apart
 * must agree.
 */
#include "retention/challenge_schedule.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/core/local_clock.hpp"
#include "tests/support/nested_json.hpp"

namespace retention {
namespace {

using platform::JsonValue;

// Amounts are written as JSON strings, the form the catalogue demands; the two parameters let a
// case put in a value that must be refused.
std::string entry(const std::string& id, const std::string& maxProgress = "5", const std::string& amount = "10") {
    return R"({"challengeId":")" + id + R"(","name":"Do )" + id + R"(","actionId":"a_)" + id +
           R"(","maxProgress":")" + maxProgress + R"(","rewardId":"coins","rewardAmount":")" + amount + "\"}";
}

std::string catalogue(int count) {
    std::string out = R"({"version":"2","challenges":[)";
    for (int i = 0; i < count; ++i) out += (i ? "," : "") + entry("c" + std::to_string(i));
    return out + "]}";
}

// A refused text fails the test but still yields a schedule, so the caller can go on. The fallback
// is built on every call, as value_or's argument is evaluated either way, and is dereferenced, so
// catalogue(3) has to stay valid.
ChallengeSchedule schedule(const std::string& text, std::uint64_t seed = 0) {
    std::string error;
    auto s = ChallengeSchedule::fromCatalogue(text, seed, error);
    EXPECT_TRUE(s.has_value()) << error;
    return s.value_or(*ChallengeSchedule::fromCatalogue(catalogue(3), 0, error));
}

TEST(ChallengeScheduleTest, EachDayHasThreeDistinctCatalogueEntriesDatedAtTheDaysStart) {
    const std::string text = catalogue(8);
    const ChallengeSchedule s = schedule(text);
    const auto source = (*platform::parseJson(text, "test"))["challenges"];
    // Thirty days from 25 December run to 23 January, so the dates cross a year's end.
    const std::int64_t first = ChallengeSchedule::dayOf(platform::civilToTicks(2026, 12, 25) / platform::kTicksPerSecond);
    std::int64_t previousStart = 0;
    for (std::int64_t day = first; day < first + 30; ++day) {
        const JsonValue doc = s.document(day);
        ASSERT_EQ(doc.begin().key(), "startDate");  // created documents lead with the date
        // The date is text holding seconds since day 0. Day 739245, for one, starts at
        // 63870768000, too large for 32 bits, hence stoll.
        const std::int64_t start = std::stoll(doc["startDate"].get<std::string>());
        EXPECT_EQ(start, day * 86400);
        EXPECT_GT(start, previousStart);
        previousStart = start;

        std::set<std::string> ids;
        for (const JsonValue& c : doc["challenges"]) {
            ids.insert(c["challengeId"].get<std::string>());
            // Turns true only if some catalogue entry equals the challenge as a whole; a changed
            // or added field fails it.
            bool unchanged = false;
            for (const JsonValue& e : source) unchanged |= (e == c);
            EXPECT_TRUE(unchanged) << c.dump();
        }
        // The set drops repeats, so three ids mean three different challenges.
        EXPECT_EQ(ids.size(), 3u) << doc.dump();
    }
}

TEST(ChallengeScheduleTest, TheSameCatalogueDayAndSeedGiveTheSameDocumentAnywhere) {
    const std::string text = catalogue(10);
    const std::int64_t day = 739245;
    EXPECT_EQ(schedule(text, 7).documentText(day), schedule(text, 7).documentText(day));
    EXPECT_EQ(ChallengeSchedule::etagOf(schedule(text, 7).documentText(day)),
              ChallengeSchedule::etagOf(schedule(text, 7).documentText(day)));

    // Another seed or another catalogue gives other days (somewhere within a month).
    auto differs = [&](const ChallengeSchedule& a, const ChallengeSchedule& b) {
        // Two schedules may agree on a day by chance, so one differing day in thirty is enough.
        for (std::int64_t d = day; d < day + 30; ++d)
            if (a.pick(d) != b.pick(d)) return true;
        return false;
    };
    EXPECT_TRUE(differs(schedule(text, 7), schedule(text, 8)));
    EXPECT_TRUE(differs(schedule(text, 7), schedule(catalogue(11), 7)));
    // Consecutive days are not all the same batch.
    std::set<std::vector<std::size_t>> batches;
    for (std::int64_t d = day; d < day + 10; ++d) batches.insert(schedule(text, 7).pick(d));
    EXPECT_GT(batches.size(), 1u);
}

TEST(ChallengeScheduleTest, ABadCatalogueIsRefusedNamingTheField) {
    struct Case {
        std::string text;
        std::string error;
    };
    // Good entries accompany the bad one in the field cases, so the index in the message has to be
    // its true position. The number 5 is refused where the string "5" passes, and the deeply
    // padded last text must end in an ordinary refusal.
    const std::vector<Case> cases = {
        {"[1,2,3]", "the catalogue is not a JSON object"},
        {R"({"list":[]})", "challenges: missing or not an array"},
        {catalogue(2), "challenges: 2 entries, at least 3 needed"},
        {R"({"challenges":[)" + entry("a") + "," + entry("b") + ",7]}", "challenges[2]: not an object"},
        {R"({"challenges":[)" + entry("a") + "," + entry("b") + R"(,{"challengeId":"c","name":"n","actionId":"x","maxProgress":5,"rewardId":"r","rewardAmount":"1"}]})",
         "challenges[2].maxProgress: missing or not a string"},
        {R"({"challenges":[)" + entry("a", "five") + "," + entry("b") + "," + entry("c") + "]}",
         "challenges[0].maxProgress: not a decimal number above 0"},
        {R"({"challenges":[)" + entry("a", "0") + "," + entry("b") + "," + entry("c") + "]}",
         "challenges[0].maxProgress: not a decimal number above 0"},
        {R"({"challenges":[)" + entry("a") + "," + entry("b", "5", "2.5") + "," + entry("c") + "]}",
         "challenges[1].rewardAmount: not a decimal whole number of 0 or more"},
        {R"({"challenges":[)" + entry("a") + "," + entry("b", "5", "-3") + "," + entry("c") + "]}",
         "challenges[1].rewardAmount: not a decimal whole number of 0 or more"},
        {R"({"challenges":[)" + entry("a") + "," + entry("b") + "," + entry("a") + "]}",
         "challenges[2].challengeId: \"a\" appears twice"},
        {test_support::objectWithDeepPad(100000, R"("challenges":[])"), "the catalogue is not a JSON object"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ChallengeSchedule::fromCatalogue(c.text, 0, error).has_value()) << c.text;
        EXPECT_EQ(error, c.error);
    }
    // Three entries are the smallest catalogue accepted; two are refused above.
    std::string error;
    EXPECT_TRUE(ChallengeSchedule::fromCatalogue(catalogue(3), 0, error).has_value()) << error;
}

TEST(ChallengeScheduleTest, DaysAndTheirNames) {
    EXPECT_EQ(ChallengeSchedule::dayOfUnixTime(0), 719162);
    EXPECT_EQ(ChallengeSchedule::dayOfUnixTime(86399), 719162);
    // One second before 1970 belongs to the day before, so the result must round down; plain
    // integer division of -1 by 86400 gives 0 and would lead to 719162.
    EXPECT_EQ(ChallengeSchedule::dayOfUnixTime(-1), 719161);
    EXPECT_EQ(ChallengeSchedule::dateName(719162), "1970-01-01");
    EXPECT_EQ(ChallengeSchedule::dateName(0), "0001-01-01");
    const std::int64_t leap = platform::civilToTicks(2024, 2, 29) / platform::kTicksPerSecond / 86400;
    EXPECT_EQ(ChallengeSchedule::dateName(leap), "2024-02-29");
    EXPECT_EQ(ChallengeSchedule::dateName(leap + 1), "2024-03-01");
}

}  // namespace
}  // namespace retention
