/*
 * Checks how press texts are split into a name and arguments, and that the game command turns bad
 * ones away. The parser is called directly for its result and reason, then the binary is run for
 * its exit code.
 */
#include "retention/kit_presser.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace retention {
namespace {

TEST(KitPresserTest, PressesParseIntoANameAndItsArguments) {
    std::string error;
    auto p = parseKitPress("BuyCurrency:gems:1", error);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, "BuyCurrency");
    EXPECT_EQ(p->args, (std::vector<std::string>{"gems", "1"}));
    ASSERT_TRUE(parseKitPress("Die", error));
    ASSERT_TRUE(parseKitPress("AddXp:-40", error));
    // Every word is checked, wherever it stands; the reason names the word at fault.
    struct Case {
        const char* text;
        const char* names;
    };
    // An empty word counts as missing, as in BuyCurrency::1, and a number too large for an int is
    // refused, not cut down.
    const Case bad[] = {
        {"Fly", "'Fly'"},
        {"AddXp", "AddXp:N"},
        {"AddXp:lots", "'lots'"},
        {"AddXp:abc:5", "'abc'"},
        {"AddXp:5:abc", "'abc' is one word too many"},
        {"AddXp:99999999999", "'99999999999'"},
        {"BuyCurrency:gems", "BuyCurrency:WORD:N"},
        {"BuyCurrency:gems:x", "'x'"},
        {"BuyCurrency:coins:x:1", "'x'"},
        {"BuyCurrency::1", "BuyCurrency:WORD:N"},
        {"AddCurrency", "AddCurrency:WORD"},
        {"Die:now", "'now' is one word too many"},
    };
    for (const Case& c : bad) {
        // Clearing the reason keeps one left by the previous row from satisfying the check below.
        error.clear();
        EXPECT_FALSE(parseKitPress(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.names), std::string::npos) << c.text << ": " << error;
    }
}

TEST(KitPresserTest, TheCommandRefusesBadPressesAndClockOffsets) {
    const std::string game = std::string(GAME_BINARY_DIR) + "/game kit --headless --data-dir /nonexistent-unused ";
    for (const char* args : {"--press Fly", "--press AddXp:abc:5", "--press BuyCurrency:coins:x:1", "--clock tomorrow",
                             "--clock +1y", "--clock"}) {
        // Bad arguments exit with 2; the last row gives --clock no value at all.
        const int status = std::system((game + args + " >/dev/null 2>&1").c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << args;
    }
}

}  // namespace
}  // namespace retention
