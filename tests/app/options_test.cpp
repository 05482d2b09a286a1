#include "app/options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

ParseResult parse(std::vector<std::string> words) {
    words.insert(words.begin(), "game");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    return parseOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(Options, SecondsMustBeAFiniteNumberWithinTheBound) {
    for (const char* good : {"0", "2.5", "1000000"}) {
        const ParseResult r = parse({"demo", "--seconds", good});
        EXPECT_EQ(r.error, "") << good;
        EXPECT_TRUE(r.options.seconds) << good;
    }
    for (const char* bad : {"nan", "NaN", "inf", "-inf", "infinity", "1e300", "1000000.5", "-1", "", "3s", " 3",
                            "0x10"}) {
        const ParseResult r = parse({"demo", "--seconds", bad});
        EXPECT_EQ(r.error, "--seconds needs a number of seconds from 0 to 1000000") << '"' << bad << '"';
    }
}

}  // namespace
}  // namespace app
