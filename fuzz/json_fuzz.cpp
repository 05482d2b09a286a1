// The JSON entry: any text parses or is refused (nesting deeper than the limit included); a value parsed is
// written back and parses to the same value.
#include <cstddef>

#include "fuzz/fuzz_check.hpp"
#include "platform/storage/json.hpp"

namespace {

std::size_t depthOf(const platform::JsonValue& v) {
    std::size_t deepest = 0;
    if (v.is_structured())
        for (const auto& child : v) deepest = std::max(deepest, depthOf(child));
    return v.is_structured() ? deepest + 1 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzcheck::beginInput();
    const auto value = platform::parseJson(fuzzcheck::textOf(data, size), "fuzz input");
    if (!value) return 0;
    fuzzcheck::require(depthOf(*value) <= platform::kMaxJsonDepth, "nothing deeper than the limit is accepted");
    const std::string written = platform::writeJson(*value);
    const auto again = platform::parseJson(written, "written back");
    fuzzcheck::require(again.has_value(), "a value written back parses");
    fuzzcheck::require(platform::writeJson(*again) == written, "a value written back parses to the same value");
    const auto pretty = platform::parseJson(platform::writeJsonPretty(*value), "written for people");
    fuzzcheck::require(pretty && platform::writeJson(*pretty) == written, "the laid-out form parses the same");
    return 0;
}
