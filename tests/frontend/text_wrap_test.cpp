#include "frontend/text_wrap.hpp"

#include <gtest/gtest.h>

namespace {

// Ten pixels a byte: widths are easy to reason about.
float tenPerByte(std::string_view s) { return float(s.size()) * 10; }

TEST(TextWrapTest, BreaksAtSpacesAndInsideOnlyTooLongWords) {
    struct Case {
        const char* text;
        float width;
        const char* lines;
    };
    const Case cases[] = {
        {"Shared", 200, "Shared"},
        {"No app on this desktop opens market://details?id=game", 200,
         "No app on this\ndesktop opens\nmarket://\ndetails?id=game"},
        {"Shared: saved in /home/player/.local/share/cubehop/shares", 120,
         "Shared:\nsaved in\n/home/\nplayer/\n.local/\nshare/\ncubehop/\nshares"},
        {"abcdefghijklmnop", 50, "abcde\nfghij\nklmno\np"},  // no break point: between characters
        {"  two   spaces  ", 200, "two spaces"},
        {"", 100, ""},
        {"wide", 5, "w\ni\nd\ne"},  // narrower than one character: one character a line
    };
    for (const Case& c : cases) EXPECT_EQ(frontend::wrapText(c.text, c.width, tenPerByte), c.lines) << c.text;
}

TEST(TextWrapTest, NeverSplitsAMultiByteCharacter) {
    // "é" is two bytes: a 30-pixel line holds "a" and one "é", never half of one.
    EXPECT_EQ(frontend::wrapText("a\xc3\xa9\xc3\xa9", 30, tenPerByte), "a\xc3\xa9\n\xc3\xa9");
}

}  // namespace
