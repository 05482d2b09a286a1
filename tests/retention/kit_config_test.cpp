/*
 * Feeds good and bad configurations to the kit's loader and checks the resulting settings, the
 * reported problems and the services switched off. Two kinds of failure are kept apart: text that
 * cannot be read gives read == false with an error, while a bad field leaves read true and adds a
 * problem line. The first tests parse into a local KitSettings. The fixture tests build the kit
 * object in an engine and look at the service instances, and the last one checks the exit code and
 * output of the game command.
 */
#include "retention/kit_config.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "retention/currency_manager.hpp"
#include "retention/player_level.hpp"
#include "platform/storage/data_files.hpp"
#include "scenes/kit_scene.hpp"
#include "tests/retention/kit_fixture.hpp"
#include "tests/support/nested_json.hpp"

namespace retention {
namespace {

using platform::LogCapture;
using platform::LogLevel;

TEST(KitConfigTest, TheShippedConfigurationLoads) {
    KitSettings k;
    const KitConfigLoad result = loadKitConfig(scenes::defaultKitConfigFile(), k);
    ASSERT_TRUE(result.read) << result.error;
    // The message is evaluated only when the check fails, which is when there is a first problem
    // to print.
    EXPECT_TRUE(result.problems.empty()) << result.problems.front();
    EXPECT_FALSE(k.currency.currencies.empty());
    EXPECT_TRUE(k.dailyChallenges.jsonFile.has_value());
    EXPECT_GT(k.playerLevel.xpFirstLevel, 0);
    EXPECT_EQ(k.currency.currencies[0].singleImage->name, "coin");
}

// A bad field switches off only the service of its section, with one line naming the field;
// the other sections load as written.
TEST(KitConfigTest, ABadFieldSwitchesOffOnlyItsSection) {
    // The section is the name expected in servicesOff, the text is that section's JSON without the
    // outer braces, and the field is the full path the problem line must quote.
    struct Case {
        const char* section;
        const char* text;
        const char* field;
    };
    // The rows cover wrong types, bad ranges and broken relations between fields. A repeated id is
    // blamed on the second entry, index 1, and a minimum of 5 over a maximum of 2 is blamed on
    // maxInterval. A whole-number field refuses 1.0 as well as 1.5, and 18446744073709551615 is
    // too large for a signed 64-bit integer. When the section itself has the wrong type, the path
    // is just its name.
    const Case cases[] = {
        {"playerLevel", R"("playerLevel":{"usePlayerLevel":true,"xpFirstLevel":"100"})", "playerLevel.xpFirstLevel"},
        {"playerLevel", R"("playerLevel":{"usePlayerLevel":true,"xpFirstLevel":0})", "playerLevel.xpFirstLevel"},
        {"currency", R"("currency":{"currencies":[{"id":"coins"},{"id":"coins"}]})", "currency.currencies[1].id"},
        {"currency", R"("currency":{"currencies":[{"id":"coins","packages":[{"currencyBuyQuantity":1.5}]}]})",
         "currency.currencies[0].packages[0].currencyBuyQuantity"},
        {"collectibles", R"("collectibles":{"random":true,"minInterval":5,"maxInterval":2})", "collectibles.maxInterval"},
        {"dailyChallenges", R"("dailyChallenges":{"useDailyChallenges":true,"jsonFile":"no-such-catalogue.json"})",
         "dailyChallenges.jsonFile"},
        {"dailyChallenges", R"("dailyChallenges":{"useDailyChallenges":true,"tabType":1.0})", "dailyChallenges.tabType"},
        {"achievements", R"("achievements":{"useAchievements":true,"achievements":{"name":"x"}})",
         "achievements.achievements"},
        {"dailyReward", R"("dailyReward":{"useDailyReward":true,"currencyRewards":[{"percentage":-5}]})",
         "dailyReward.currencyRewards[0].percentage"},
        {"dailyReward", R"("dailyReward":{"characterRewardPerc":18446744073709551615})", "dailyReward.characterRewardPerc"},
        {"characterSelection", R"("characterSelection":[])", "characterSelection"},
    };
    // Beside the bad section, a good one that must still load.
    const std::string good = R"("characterSelection":{"useMultipleCharacters":true},"playerLevel":{"usePlayerLevel":true,"xpFirstLevel":100,"levelUpgradeMultiplier":1.5})";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The good text already holds these two sections, and adding it to a row for one of them
        // would repeat a key in the same object. Those rows therefore run without it.
        const bool clashes = std::string(c.section) == "characterSelection" || std::string(c.section) == "playerLevel";
        const std::string text = "{" + std::string(c.text) +
                                 (clashes ? "" : "," + good) + R"(,"exampleDieAchievementId":"die"})";
        KitSettings k;
        const KitConfigLoad result = parseKitConfig(text, ".", k);
        ASSERT_TRUE(result.read) << result.error;
        // This has to stop the test on failure, because the next check indexes the first problem.
        ASSERT_EQ(result.problems.size(), 1u);
        // The quotes are part of the search, so a longer path that merely contains the expected
        // one does not match.
        EXPECT_NE(result.problems[0].find(std::string("\"") + c.field + "\""), std::string::npos) << result.problems[0];
        EXPECT_EQ(result.servicesOff, std::vector<std::string>{c.section});
        EXPECT_FALSE(k.playerLevel.usePlayerLevel && std::string(c.section) == "playerLevel");
        // These four checks hold for every row. Where a row asks for the service, its bad field
        // must turn it off or leave it empty; in the other rows the section is absent and the
        // default applies.
        EXPECT_FALSE(k.dailyChallenges.useDailyChallenges);
        EXPECT_FALSE(k.achievements->useAchievements);
        EXPECT_FALSE(k.dailyReward.useDailyReward);
        EXPECT_TRUE(k.currency.currencies.empty());
        if (!clashes) {
            EXPECT_TRUE(k.characterSelection.useMultipleCharacters);
            EXPECT_TRUE(k.playerLevel.usePlayerLevel);
        }
        // This key comes after the sections in the text, so it also shows that loading goes on
        // past the bad one.
        EXPECT_EQ(k.exampleDieAchievementId, "die");
    }
    // A bad field at the top keeps its default and switches nothing off.
    KitSettings k;
    const KitConfigLoad top = parseKitConfig(R"({"notifications":"yes","exampleDieAchievementId":"die"})", ".", k);
    ASSERT_EQ(top.problems.size(), 1u);
    EXPECT_NE(top.problems[0].find("\"notifications\""), std::string::npos);
    EXPECT_TRUE(top.servicesOff.empty());
    EXPECT_EQ(k.exampleDieAchievementId, "die");
}

// A configuration that cannot be read at all loads nothing.
TEST(KitConfigTest, AnUnreadableConfigurationLoadsNothing) {
    // The first text is broken JSON. The other two are valid JSON but not objects, and are refused
    // the same way.
    for (const char* text : {"{ not json", "[1, 2]", "7"}) {
        KitSettings k;
        const KitConfigLoad result = parseKitConfig(text, ".", k);
        EXPECT_FALSE(result.read) << text;
        EXPECT_FALSE(result.error.empty()) << text;
    }
    KitSettings k;
    EXPECT_FALSE(loadKitConfig("/nonexistent/kit.json", k).read);
    // The nesting is far past the limit of 64, so the reader must give up with its own message
    // instead of following it down.
    const KitConfigLoad deep = parseKitConfig(test_support::objectWithDeepPad(100000), ".", k);
    EXPECT_FALSE(deep.read);
    EXPECT_NE(deep.error.find("Kit configuration does not parse: nested deeper than 64 levels"), std::string::npos)
        << deep.error;
}

// Values whose use would be undefined (overflowing arithmetic, float-to-int conversions) are refused at load,
// the field and its range in the one line.
TEST(KitConfigTest, ValuesOutOfTheirRangeNameTheFieldAndTheRange) {
    struct Case {
        const char* text;
        const char* line;
    };
    // 1e300 does not fit a 32-bit float, whose largest value is about 3.4e38, so it is reported as
    // out of range. 1e30 does fit and fails the field's own limit instead, which gives a different
    // line.
    const Case cases[] = {
        {R"({"playerLevel":{"usePlayerLevel":true,"xpFirstLevel":100,"levelUpgradeMultiplier":1e300}})",
         R"(field "playerLevel.levelUpgradeMultiplier" is out of range)"},
        {R"({"playerLevel":{"usePlayerLevel":true,"xpFirstLevel":100,"levelUpgradeMultiplier":1e30}})",
         R"(field "playerLevel.levelUpgradeMultiplier" must be above 0 and at most 1000000)"},
        {R"({"playerLevel":{"usePlayerLevel":true,"xpFirstLevel":100,"levelUpgradeMultiplier":0}})",
         R"(field "playerLevel.levelUpgradeMultiplier" must be above 0 and at most 1000000)"},
        {R"({"playerLevel":{"usePlayerLevel":true,"xpFirstLevel":100,"levelUpgradeMultiplier":-1.5}})",
         R"(field "playerLevel.levelUpgradeMultiplier" must be above 0 and at most 1000000)"},
        {R"({"dailyReward":{"currencyRewardPerc":2147483647}})", R"(field "dailyReward.currencyRewardPerc" must be in 0..100)"},
        {R"({"dailyReward":{"characterRewardPerc":101}})", R"(field "dailyReward.characterRewardPerc" must be in 0..100)"},
        {R"({"dailyReward":{"currencyRewards":[{"percentage":2147483647}]}})",
         R"(field "dailyReward.currencyRewards[0].percentage" must be in 0..100)"},
        {R"({"collectibles":{"random":true,"minInterval":1,"maxInterval":2147483647}})",
         R"(field "collectibles.maxInterval" must be at most 2147483646)"},
    };
    for (const Case& c : cases) {
        KitSettings k;
        const KitConfigLoad result = parseKitConfig(c.text, ".", k);
        ASSERT_EQ(result.problems.size(), 1u) << c.text;
        // rfind with position 0 can match only at the start, so this fixes the beginning of the
        // line up to the semicolon and leaves the rest open.
        EXPECT_EQ(result.problems[0].rfind(std::string("Kit configuration: ") + c.line + "; ", 0), 0u) << result.problems[0];
    }
    KitSettings k;
    // The limits themselves are allowed: 1000000 for the multiplier, 100 and 0 for the
    // percentages, and 2147483646 for the interval.
    EXPECT_TRUE(parseKitConfig(R"({"playerLevel":{"usePlayerLevel":true,"xpFirstLevel":100,"levelUpgradeMultiplier":1000000},)"
                               R"("dailyReward":{"currencyRewardPerc":100,"characterRewardPerc":0},)"
                               R"("collectibles":{"random":true,"minInterval":1,"maxInterval":2147483646}})",
                               ".", k)
                    .problems.empty());
}

// The engine tests need a suite name of their own, because GoogleTest does not let TEST and TEST_F
// share one.
class KitConfigRunTest : public testing_kit::KitTest {};

TEST_F(KitConfigRunTest, AConfigurationThatCannotBeReadLeavesTheGameRunningWithoutTheKit) {
    writeFile("bad.kit.json", R"({"currency": )");
    launch();
    LogCapture log;
    scenes::createKitObject(*engine_, dir_ / "bad.kit.json");
    step(3);
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_NE(log.records().front().text.find("the game runs without the kit"), std::string::npos);
    // launch() cleared the class-wide state, so an instance found here could only come from this
    // run.
    EXPECT_FALSE(Retention::instance);
    EXPECT_FALSE(CurrencyManager::instance);
    // The log is emptied so that the next check can be met only by the static call, which must
    // report an error when there is no instance.
    log.clear();
    CurrencyManager::AddQuantity("coins", 5);
    EXPECT_TRUE(log.contains(LogLevel::Error, "CurrencyManager not active"));
}

TEST_F(KitConfigRunTest, ABadCurrencyFieldSwitchesOffOnlyTheCurrencies) {
    // The id is a number where text is expected, while the playerLevel section beside it is valid
    // and must still start its service.
    writeFile("bad.kit.json", R"({"currency":{"currencies":[{"id":7}]},"playerLevel":{"usePlayerLevel":true,"xpFirstLevel":100,"levelUpgradeMultiplier":1.5}})");
    launch();
    LogCapture log;
    scenes::createKitObject(*engine_, dir_ / "bad.kit.json");
    step(3);
    ASSERT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_NE(log.records().front().text.find("\"currency.currencies[0].id\""), std::string::npos);
    EXPECT_TRUE(Retention::instance);
    EXPECT_FALSE(CurrencyManager::instance);
    EXPECT_TRUE(PlayerLevel::instance);
    log.clear();
    CurrencyManager::AddQuantity("coins", 5);
    EXPECT_TRUE(log.contains(LogLevel::Error, "CurrencyManager not active"));
}

// `game kit` exits 1 on a configuration it cannot read, and runs the rest of the kit past a bad field.
TEST_F(KitConfigRunTest, TheKitCommandRefusesOnlyAnUnreadableConfiguration) {
    writeFile("torn.kit.json", R"({"currency": )");
    writeFile("field.kit.json",
              R"({"dailyChallenges":{"useDailyChallenges":true,"tabType":1.0},"playerLevel":{"usePlayerLevel":true,"xpFirstLevel":100,"levelUpgradeMultiplier":1.5}})");
    // The command ends with an open --kit-config so that each run can append its own file. Both
    // runs use the same data folder.
    const std::string game = std::string(GAME_BINARY_DIR) + "/game kit --headless --seed 1 --data-dir " +
                             (dir_ / "data").string() + " --press AddXp:5 --kit-config ";
    // std::system returns a wait status, not an exit code, so it is unpacked here, with -1 for a
    // command that did not exit normally. Standard error joins standard output in the file, which
    // the next run overwrites.
    const auto run = [&](const std::string& file) {
        const std::string out = (dir_ / "out.txt").string();
        const int status = std::system((game + (dir_ / file).string() + " >" + out + " 2>&1").c_str());
        return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, platform::readTextFile(out));
    };
    const auto [tornCode, tornOut] = run("torn.kit.json");
    EXPECT_EQ(tornCode, 1) << tornOut;
    EXPECT_NE(tornOut.find("does not parse"), std::string::npos) << tornOut;
    const auto [fieldCode, fieldOut] = run("field.kit.json");
    EXPECT_EQ(fieldCode, 0) << fieldOut;
    EXPECT_NE(fieldOut.find("\"dailyChallenges.tabType\" must be a whole number; daily challenges are off"),
              std::string::npos)
        << fieldOut;
    // The refused run was given the same AddXp:5 on this data folder, so 5 and not 10 shows that
    // it stored no XP.
    EXPECT_NE(fieldOut.find("level 1, xp 5/100 (+5)"), std::string::npos) << fieldOut;
}

}  // namespace
}  // namespace retention
