// The kit configuration's JSON Schema against the shipped configuration and the loader: the
// shipped file is valid, the schema refuses what it should, and the schema and the loader
// name the same fields with the same types.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/storage/data_files.hpp"
#include "platform/storage/json.hpp"
#include "retention/kit_config.hpp"
#include "scenes/kit_scene.hpp"
#include "tests/support/json_schema.hpp"

using platform::JsonValue;

namespace {

std::filesystem::path scenesDir() { return scenes::defaultKitConfigFile().parent_path(); }

JsonValue readJson(const std::filesystem::path& file) {
    auto text = platform::readFileBytes(file);
    EXPECT_TRUE(text) << file;
    auto value = platform::parseJsonObject(text ? *text : "", file.string());
    EXPECT_TRUE(value) << file;
    return value ? *value : JsonValue::object();
}

const JsonValue& schema() {
    static const JsonValue s = readJson(scenesDir() / "retention_kit.schema.json");
    return s;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// Every field of the schema: its path as the loader names it ("a.b[0].c") and its type.
struct Field {
    std::string path;
    std::string type;
};
void collectFields(const JsonValue& s, const std::string& path, std::vector<Field>& out) {
    if (auto props = s.find("properties"); props != s.end())
        for (auto it = props->begin(); it != props->end(); ++it) {
            const std::string p = path.empty() ? it.key() : path + "." + it.key();
            const std::string type = it.value().value("type", "");
            if (type == "object") collectFields(it.value(), p, out);
            else if (type == "array") collectFields(it.value()["items"], p + "[0]", out);
            else out.push_back({p, type});
        }
}

// A document holding one value at `path`, with the objects and one-element arrays above it.
JsonValue documentWith(const std::string& path, const JsonValue& value) {
    JsonValue doc = JsonValue::object();
    JsonValue* at = &doc;
    std::string rest = path;
    while (true) {
        const size_t dot = rest.find('.');
        std::string key = rest.substr(0, dot);
        const bool inArray = key.size() > 3 && key.compare(key.size() - 3, 3, "[0]") == 0;
        if (inArray) key.resize(key.size() - 3);
        if (dot == std::string::npos) {
            (*at)[key] = value;
            return doc;
        }
        JsonValue* next = &(*at)[key];
        if (inArray) {
            *next = JsonValue::array({JsonValue::object()});
            next = &(*next)[0];
        }
        at = next;
        rest = rest.substr(dot + 1);
    }
}

}  // namespace

TEST(RetentionKitSchemaTest, TheShippedConfigurationIsValid) {
    const JsonValue config = readJson(scenes::defaultKitConfigFile());
    const auto errors = testing_support::validateAgainstSchema(schema(), config);
    EXPECT_TRUE(errors.empty()) << joined(errors);
}

// Each document breaks one rule of the schema; the schema names the field at fault.
TEST(RetentionKitSchemaTest, RefusesWhatTheKitCannotRunWith) {
    struct Case {
        const char* text;
        const char* field;
    };
    const Case cases[] = {
        {R"({"dailyReward":{"currencyRewardPerc":101}})", "dailyReward.currencyRewardPerc"},
        {R"({"dailyReward":{"characterRewardPerc":-1}})", "dailyReward.characterRewardPerc"},
        {R"({"dailyReward":{"currencyRewards":[{"percentage":120}]}})", "dailyReward.currencyRewards[0].percentage"},
        {R"({"playerLevel":{"usePlayerLevel":true,"xpFirstLevel":0,"levelUpgradeMultiplier":1.5}})",
         "playerLevel.xpFirstLevel"},
        {R"({"playerLevel":{"usePlayerLevel":true,"xpFirstLevel":100,"levelUpgradeMultiplier":0}})",
         "playerLevel.levelUpgradeMultiplier"},
        {R"({"playerLevel":{"usePlayerLevel":true,"xpFirstLevel":100}})", "playerLevel.levelUpgradeMultiplier"},
        {R"({"collectibles":{"maxInterval":2147483647}})", "collectibles.maxInterval"},
        {R"({"dailyChallenges":{"tabType":2}})", "dailyChallenges.tabType"},
        {R"({"currency":{"currencies":[{"id":""}]}})", "currency.currencies[0].id"},
        {R"({"currency":{"currencies":[{"name":"Coins"}]}})", "currency.currencies[0].id"},
        {R"({"currency":{"currencies":[{"id":"c","packages":[{"currencyBuyQuantity":1.5}]}]}})",
         "currency.currencies[0].packages[0].currencyBuyQuantity"},
        {R"({"achievements":{"useAchievements":"yes"}})", "achievements.useAchievements"},
        {R"({"collectibles":{"collectibles":[]}})", "collectibles.collectibles"},  // the field is "collectibels"
        {R"({"playerlevel":{}})", "playerlevel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto doc = platform::parseJsonObject(c.text, "case");
        ASSERT_TRUE(doc);
        const auto errors = testing_support::validateAgainstSchema(schema(), *doc);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.front().rfind(std::string(c.field) + ": ", 0), 0u) << joined(errors);
    }
    // The switched-off player level needs neither value.
    auto off = platform::parseJsonObject(R"({"playerLevel":{"usePlayerLevel":false,"xpFirstLevel":0}})", "case");
    EXPECT_TRUE(testing_support::validateAgainstSchema(schema(), *off).empty());
}

// Every key the loader asks for is a field of the schema.
TEST(RetentionKitSchemaTest, EveryFieldTheLoaderReadsIsInTheSchema) {
    const auto source = platform::readFileBytes(scenesDir().parent_path() / "retention" / "kit_config.cpp");
    ASSERT_TRUE(source);
    std::set<std::string> schemaKeys;
    std::vector<Field> fields;
    collectFields(schema(), "", fields);
    for (const Field& f : fields) {
        std::string p = f.path;
        for (size_t at; (at = p.find("[0]")) != std::string::npos;) p.erase(at, 3);
        for (size_t start = 0, dot;; start = dot + 1) {
            dot = p.find('.', start);
            schemaKeys.insert(p.substr(start, dot - start));
            if (dot == std::string::npos) break;
        }
    }
    // The loader's reads: r.boolean(obj, path, "key", …), r.list(…), r.section(…), ….
    const std::regex read(R"(\br\.(boolean|integer|number|string|picture|section|list)\(\s*[^,()]+,\s*[^,()]+,\s*"(\w+)\")");
    std::set<std::string> loaderKeys;
    for (std::sregex_iterator it(source->begin(), source->end(), read), end; it != end; ++it)
        loaderKeys.insert((*it)[2].str());
    ASSERT_GT(loaderKeys.size(), 40u) << "the loader's reads are no longer found in its source";
    for (const std::string& key : loaderKeys) EXPECT_TRUE(schemaKeys.count(key)) << key << " is not in the schema";
}

// Every field of the schema is read by the loader, with the schema's type: a value of another
// type is refused, and the refusal names the field.
TEST(RetentionKitSchemaTest, EverySchemaFieldIsReadWithItsType) {
    std::vector<Field> fields;
    collectFields(schema(), "", fields);
    ASSERT_FALSE(fields.empty());
    for (const Field& f : fields) {
        SCOPED_TRACE(f.path);
        const JsonValue wrong = f.type == "string" ? JsonValue(5) : f.type == "integer" ? JsonValue(1.5) : JsonValue("x");
        const std::string text = platform::writeJson(documentWith(f.path, wrong));
        retention::KitSettings k;
        platform::LogCapture quiet;
        const retention::KitConfigLoad result = retention::parseKitConfig(text, scenesDir(), k);
        std::string problems;
        for (const std::string& line : result.problems) problems += line + "\n";
        EXPECT_TRUE(result.read) << text;
        EXPECT_NE(problems.find("\"" + f.path + "\""), std::string::npos) << text << "\n" << problems;
    }
}
