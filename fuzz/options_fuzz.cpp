// The command-line parser: any words (the input split at NUL bytes) parse or are refused with a reason.
#include <string>
#include <vector>

#include "app/options.hpp"
#include "fuzz/fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzcheck::beginInput();
    std::vector<std::string> words{"game"};
    const std::string_view text = fuzzcheck::textOf(data, size);
    // The bound is inclusive, so empty input still gives one empty word and a trailing NUL gives
    // an empty last word. The limit of 64 counts "game".
    for (std::size_t start = 0; start <= text.size() && words.size() < 64;) {
        const std::size_t end = std::min(text.find('\0', start), text.size());
        words.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::vector<char*> argv;
    // Pointers are taken only once words is complete, since growing the vector could move the
    // strings' characters.
    for (std::string& w : words) argv.push_back(w.data());
    // As for main, argv ends in a null that the count leaves out.
    argv.push_back(nullptr);
    const app::ParseResult result = app::parseOptions(static_cast<int>(words.size()), argv.data());
    if (result.error.empty()) {
        fuzzcheck::require(result.options.games >= 1 && result.options.fps >= 1 && result.options.fps <= 1000 &&
                               (!result.options.seconds || *result.options.seconds >= 0), "accepted numbers are in range");
    }
    return 0;
}
