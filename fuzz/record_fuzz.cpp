// The record serializer: a daily challenge read from any JSON object either fails whole or reads; what reads is
// written back and reads the same.
#include "fuzz/fuzz_check.hpp"
#include "platform/storage/json.hpp"
#include "retention/daily_challenges.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzcheck::beginInput();
    const auto value = platform::parseJson(fuzzcheck::textOf(data, size), "fuzz input");
    if (!value) return 0;
    retention::DailyChallenge record;
    if (!platform::recordFromJson(*value, record, "challenge")) return 0;
    const platform::JsonValue written = platform::recordToJson(record);
    retention::DailyChallenge again;
    fuzzcheck::require(platform::recordFromJson(written, again, "written back"), "a record written back reads");
    fuzzcheck::require(platform::writeJson(platform::recordToJson(again)) == platform::writeJson(written),
                       "a record written back reads the same");
    return 0;
}
