/*
 * Checks two text helpers of the challenge server: ifNoneMatchHits, which compares an
 * If-None-Match header with the current ETag, and printableTarget, which turns a request target
 * into plain printable text.
 */
#include "app/challenge_server_http.hpp"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(IfNoneMatchTest, ComparesEveryListedTagWeakly) {
    const std::string etag = "\"abc\"";
    const struct {
        const char* header;
        bool hits;
    } cases[] = {
        {"\"abc\"", true},
        {"W/\"abc\"", true},
        {"\"x\", \"abc\"", true},
        {"\"x\",W/\"abc\" ,\"y\"", true},
        {"*", true},
        {" * ", true},
        {"\"a,b\", \"abc\"", true},  // a comma inside a tag does not split it
        {"\"abcd\"", false},
        {"abc", false},              // not quoted
        {"W/abc", false},
        {"\"x\", *", false},         // "*" only stands alone
        {"", false},
        {",,,", false},
        {"\"a,b\"", false},
        {"\"abc", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ifNoneMatchHits(c.header, etag), c.hits) << c.header;
}

TEST(PrintableTargetTest, KeepsEscapesAsSentAndEncodesWhatCouldDriveATerminal) {
    EXPECT_EQ(printableTarget("/?day=1&x=%0Afake"), "/?day=1&x=%0Afake");
    // The length 13 counts the bytes before the closing NUL. Control bytes, bytes above ASCII and
    // the space become %XX, while the bracket stays as it is.
    EXPECT_EQ(printableTarget(std::string("/a\nb\x1b[2J\x7f\xc2\x9b c", 13)), "/a%0Ab%1B[2J%7F%C2%9B%20c");
    EXPECT_EQ(printableTarget(std::string("\0", 1)), "%00");
}

}  // namespace
}  // namespace app
