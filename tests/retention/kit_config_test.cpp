#include "retention/kit_config.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/log.hpp"
#include "retention/currency_manager.hpp"
#include "scenes/kit_scene.hpp"
#include "tests/retention/kit_fixture.hpp"
#include "tests/support/nested_json.hpp"

namespace retention {
namespace {

using platform::LogCapture;
using platform::LogLevel;

TEST(KitConfigTest, TheShippedConfigurationLoads) {
    KitSettings k;
    std::string error;
    ASSERT_TRUE(loadKitConfig(scenes::defaultKitConfigFile(), k, error)) << error;
    EXPECT_FALSE(k.currency.currencies.empty());
    EXPECT_TRUE(k.dailyChallenges.jsonFile.has_value());
    EXPECT_GT(k.playerLevel.xpFirstLevel, 0);
    EXPECT_EQ(k.currency.currencies[0].singleImage->name, "coin");
}

// Each bad file is refused with one line that names the field at fault.
TEST(KitConfigTest, MalformedConfigurationsNameTheBadField) {
    struct Case {
        const char* text;
        const char* field;
    };
    const Case cases[] = {
        {R"({"playerLevel":{"usePlayerLevel":true,"xpFirstLevel":"100"}})", "playerLevel.xpFirstLevel"},
        {R"({"playerLevel":{"usePlayerLevel":true,"xpFirstLevel":0}})", "playerLevel.xpFirstLevel"},
        {R"({"currency":{"currencies":[{"id":"coins"},{"id":"coins"}]}})", "currency.currencies[1].id"},
        {R"({"currency":{"currencies":[{"id":"coins","packages":[{"currencyBuyQuantity":1.5}]}]}})",
         "currency.currencies[0].packages[0].currencyBuyQuantity"},
        {R"({"collectibles":{"random":true,"minInterval":5,"maxInterval":2}})", "collectibles.maxInterval"},
        {R"({"dailyChallenges":{"jsonFile":"no-such-catalogue.json"}})", "dailyChallenges.jsonFile"},
        {R"({"achievements":{"achievements":{"name":"x"}}})", "achievements.achievements"},
        {R"({"dailyReward":{"currencyRewards":[{"percentage":-5}]}})", "dailyReward.currencyRewards[0].percentage"},
        {R"({"dailyReward":{"characterRewardPerc":18446744073709551615}})", "dailyReward.characterRewardPerc"},
    };
    for (const Case& c : cases) {
        KitSettings k;
        std::string error;
        EXPECT_FALSE(parseKitConfig(c.text, ".", k, error)) << c.text;
        EXPECT_NE(error.find(std::string("\"") + c.field + "\""), std::string::npos) << error;
    }
    KitSettings k;
    std::string error;
    EXPECT_FALSE(parseKitConfig("{ not json", ".", k, error));
    EXPECT_NE(error.find("does not parse"), std::string::npos);
    EXPECT_FALSE(parseKitConfig(test_support::objectWithDeepPad(100000), ".", k, error));
    EXPECT_NE(error.find("Kit configuration does not parse: nested deeper than 64 levels"), std::string::npos) << error;
}

// Values whose use would be undefined (overflowing arithmetic, float-to-int conversions) are refused at load,
// the field and its range in the one line.
TEST(KitConfigTest, ValuesOutOfTheirRangeNameTheFieldAndTheRange) {
    struct Case {
        const char* text;
        const char* line;
    };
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
        std::string error;
        EXPECT_FALSE(parseKitConfig(c.text, ".", k, error)) << c.text;
        EXPECT_EQ(error, std::string("Kit configuration: ") + c.line + "; the game runs without the kit");
    }
    KitSettings k;
    std::string error;
    EXPECT_TRUE(parseKitConfig(R"({"playerLevel":{"usePlayerLevel":true,"xpFirstLevel":100,"levelUpgradeMultiplier":1000000},)"
                               R"("dailyReward":{"currencyRewardPerc":100,"characterRewardPerc":0},)"
                               R"("collectibles":{"random":true,"minInterval":1,"maxInterval":2147483646}})",
                               ".", k, error))
        << error;
}

class KitConfigRunTest : public testing_kit::KitTest {};

TEST_F(KitConfigRunTest, ARefusedConfigurationLeavesTheGameRunningWithoutTheKit) {
    writeFile("bad.kit.json", R"({"currency":{"currencies":[{"id":7}]}})");
    launch();
    LogCapture log;
    scenes::createKitObject(*engine_, dir_ / "bad.kit.json");
    step(3);
    size_t errors = 0;
    for (const auto& r : log.records()) errors += r.level == LogLevel::Error;
    EXPECT_EQ(errors, 1u);
    EXPECT_NE(log.records().front().text.find("\"currency.currencies[0].id\""), std::string::npos);
    EXPECT_FALSE(Retention::instance);
    EXPECT_FALSE(CurrencyManager::instance);
    log.clear();
    CurrencyManager::AddQuantity("coins", 5);
    EXPECT_TRUE(log.contains(LogLevel::Error, "CurrencyManager not active"));
}

}  // namespace
}  // namespace retention
