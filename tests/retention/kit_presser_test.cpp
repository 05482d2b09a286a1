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
    const char* bad[] = {"Fly", "AddXp", "AddXp:lots", "BuyCurrency:gems", "BuyCurrency:gems:x", "AddCurrency"};
    for (const char* text : bad) {
        error.clear();
        EXPECT_FALSE(parseKitPress(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(KitPresserTest, TheCommandRefusesBadPressesAndClockOffsets) {
    const std::string game = std::string(GAME_BINARY_DIR) + "/game kit --headless --data-dir /nonexistent-unused ";
    for (const char* args : {"--press Fly", "--clock tomorrow", "--clock +1y", "--clock"}) {
        const int status = std::system((game + args + " >/dev/null 2>&1").c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << args;
    }
}

}  // namespace
}  // namespace retention
