/*
 * Checks which numbers of seconds parseOptions takes for two options and the exact error text for
 * those it refuses. Each test tries both ends of the range first, then malformed or out-of-range
 * words.
 */
#include "app/options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

ParseResult parse(std::vector<std::string> words) {
    words.insert(words.begin(), "game");
    // The pointers lead into the strings of words, so they are collected only after the insert,
    // which may move those strings.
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
    // Several of these would pass a plain strtod, which skips leading blanks, reads hex and "nan",
    // and stops quietly at the "s" of "3s".
    for (const char* bad : {"nan", "NaN", "inf", "-inf", "infinity", "1e300", "1000000.5", "-1", "", "3s", " 3",
                            "0x10"}) {
        const ParseResult r = parse({"demo", "--seconds", bad});
        EXPECT_EQ(r.error, "--seconds needs a number of seconds from 0 to 1000000") << '"' << bad << '"';
    }
}

TEST(Options, TheWaitForTheDataFolderIsAFiniteNumberOfSecondsUpToADay) {
    for (const char* good : {"0", "0.5", "86400"}) {
        const ParseResult r = parse({"hop", "--wait-for-data-dir", good});
        EXPECT_EQ(r.error, "") << good;
        EXPECT_EQ(r.options.dataDirWaitSeconds, std::stod(good));
    }
    for (const char* bad : {"nan", "inf", "-1", "86401", "", "5s"}) {
        const ParseResult r = parse({"hop", "--wait-for-data-dir", bad});
        EXPECT_EQ(r.error, "--wait-for-data-dir needs a number of seconds from 0 to 86400") << '"' << bad << '"';
    }
}

}  // namespace
}  // namespace app
