#pragma once
// What the fuzz targets share: a property that fails stops the run with a message (libFuzzer keeps the input).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzzcheck {

inline void require(bool holds, std::string_view what) {
    if (holds) return;
    std::fprintf(stderr, "property failed: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

// Called first for every input: the log is recorded, not printed (every refused input writes its line, which
// would drown the fuzzer's report), and the record is emptied so that it does not grow across inputs.
void beginInput();

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzzcheck
