// Free-form JSON documents and records: order kept, bad input refused with a warning,
// absent record keys left at their defaults.
#include "platform/storage/json.hpp"

#include <gtest/gtest.h>

#include "tests/support/nested_json.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// One field of each common kind. The member initializers are the defaults that must survive when a
// key is absent.
struct Challenge {
    std::string name;
    int64_t goal = 0;
    double reward = 0;
    bool done = false;
    std::vector<std::string> tags;
};
// The order of the names here is the order in which the keys are written.
PLATFORM_JSON_RECORD(Challenge, name, goal, reward, done, tags);

// Each field holds less than a JSON number can express, so reading one needs a range check before
// the conversion.
struct Narrow {
    int32_t count = 0;
    float share = 0;
    uint8_t level = 0;
};
PLATFORM_JSON_RECORD(Narrow, count, share, level);

}  // namespace

using platform::JsonValue;
using platform::LogCapture;
using platform::LogLevel;

TEST(Json, ObjectsKeepTheirKeyOrderAndEveryKindOfValue) {
    const auto doc = platform::parseJsonObject(
        R"({"z": 1, "a": 9007199254740993, "m": 2.5, "t": true, "n": null, "list": [1, "x"], "d": {"k": "v"}})", "test");
    ASSERT_TRUE(doc.has_value());
    std::vector<std::string> keys;
    for (const auto& [key, value] : doc->items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "m", "t", "n", "list", "d"}));
    // The value is 2^53 + 1, the first whole number a double cannot hold; a detour through double
    // would give 9007199254740992.
    EXPECT_EQ((*doc)["a"].get<int64_t>(), 9007199254740993LL) << "64-bit integers stay exact";
    EXPECT_TRUE((*doc)["m"].is_number_float());
    EXPECT_TRUE((*doc)["n"].is_null());
    EXPECT_EQ((*doc)["d"]["k"], "v");
    EXPECT_EQ(platform::writeJson(*doc),
              R"({"z":1,"a":9007199254740993,"m":2.5,"t":true,"n":null,"list":[1,"x"],"d":{"k":"v"}})");
}

TEST(Json, BadDocumentsGiveNothingAndOneWarningEach) {
    // The array and the string are valid JSON but not objects, so parseJsonObject refuses them
    // just like the broken texts. A new LogCapture in each pass makes the count of one apply to a
    // single text.
    for (const char* text : {"", "{", "{\"a\": }", "[1, 2]", "\"text\"", "{\"a\": 1} trailing"}) {
        LogCapture log;
        EXPECT_FALSE(platform::parseJsonObject(text, "Server document").has_value()) << text;
        EXPECT_EQ(log.count(LogLevel::Warning), 1u) << text;
    }
    LogCapture log;
    EXPECT_TRUE(platform::parseJson("[1, 2]", "list").has_value()) << "any value when asked for one";
    EXPECT_EQ(log.count(LogLevel::Warning), 0u);
}

TEST(Json, NestingIsLimitedWhileParsing) {
    using test_support::nestedArrays;
    // 63 arrays around one object make exactly 64 levels, the deepest document that is accepted.
    const std::string deepest = std::string(platform::kMaxJsonDepth - 1, '[') + "{\"k\":1}" +
                                std::string(platform::kMaxJsonDepth - 1, ']');
    EXPECT_TRUE(platform::parseJson(nestedArrays(platform::kMaxJsonDepth), "limit").has_value());
    EXPECT_TRUE(platform::parseJson(deepest, "objects count too").has_value());
    struct Case {
        const char* name;
        std::string text;
    };
    // The second case has 64 arrays, which alone would fit; the object inside is level 65, so it
    // fails only if objects are counted too. The last case never closes its brackets, yet must be
    // reported as too deep, which means the limit acts during parsing and not on a finished value.
    const Case refused[] = {
        {"one level too deep", nestedArrays(platform::kMaxJsonDepth + 1)},
        {"objects", std::string(platform::kMaxJsonDepth, '[') + "{\"k\":1}" + std::string(platform::kMaxJsonDepth, ']')},
        {"100,000 deep (exhausted the stack)", nestedArrays(100000)},
        {"deep pad before valid fields", test_support::objectWithDeepPad(100000, "\"startDate\":1")},
        {"deep and unterminated", std::string(100000, '[')},
    };
    for (const Case& c : refused) {
        LogCapture log;
        EXPECT_FALSE(platform::parseJson(c.text, "Server document").has_value()) << c.name;
        // The 64 is spelled out in the expected text, so changing kMaxJsonDepth means changing
        // this line as well.
        EXPECT_TRUE(log.contains(LogLevel::Warning, "Server document: nested deeper than 64 levels; the document is refused"))
            << c.name;
        EXPECT_EQ(log.count(LogLevel::Warning), 1u) << c.name;
    }
}

TEST(Json, TheBuiltValueMatchesTheText) {
    // The key "c" comes twice, first as {} and then as {"d":2}, with "a2" between them.
    // 18446744073709551615 is the largest unsigned 64-bit number and does not fit a signed one.
    const char* text = R"({"a":[1,-2,3.5,"s",null,true,{"b":[]}],"c":{},"a2":18446744073709551615,"c":{"d":2}})";
    const auto doc = platform::parseJsonObject(text, "test");
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(platform::writeJson(*doc), R"({"a":[1,-2,3.5,"s",null,true,{"b":[]}],"c":{"d":2},"a2":18446744073709551615})")
        << "a repeated key keeps its first place and its last value";
}

TEST(Json, RecordsAreWrittenInDeclarationOrderAndReadBack) {
    const Challenge c{"Collect", 12, 2.5, true, {"daily", "gems"}};
    EXPECT_EQ(platform::writeJson(platform::recordToJson(c)),
              R"({"name":"Collect","goal":12,"reward":2.5,"done":true,"tags":["daily","gems"]})");
    Challenge back;
    ASSERT_TRUE(platform::recordFromJson(platform::recordToJson(c), back, "challenge"));
    EXPECT_EQ(back.name, "Collect");
    EXPECT_EQ(back.goal, 12);
    EXPECT_EQ(back.tags, c.tags);
}

TEST(Json, AbsentKeysKeepTheDefaultsAndAWrongTypeChangesNothing) {
    Challenge partial;
    // The unknown key is ignored without failing the read, and only goal is present, so the other
    // fields show their defaults.
    ASSERT_TRUE(platform::recordFromJson(*platform::parseJson(R"({"goal": 5, "unknown": 1})", "test"), partial, "challenge"));
    EXPECT_EQ(partial.goal, 5);
    EXPECT_EQ(partial.name, "");
    EXPECT_FALSE(partial.done);

    Challenge kept{"Keep", 3, 0, false, {}};
    // In the first text "name" is valid and only "goal" has the wrong type. The name must stay
    // "Keep" all the same: a record is taken over whole or not at all.
    for (const char* text : {R"({"goal": "five", "name": "Changed"})", R"([1, 2])", "7"}) {
        LogCapture log;
        EXPECT_FALSE(platform::recordFromJson(*platform::parseJson(text, "test"), kept, "challenge")) << text;
        EXPECT_EQ(log.count(LogLevel::Warning), 1u);
        EXPECT_EQ(kept.name, "Keep");
        EXPECT_EQ(kept.goal, 3);
    }
}

TEST(Json, NumbersOutsideAFieldsRangeRefuseTheRecord) {
    // Each of these once became undefined behaviour or a silently wrapped value.
    for (const char* text : {R"({"goal": 9.3e22})", R"({"goal": 18446744073709551615})", R"({"goal": -9.3e18})",
                             R"({"count": 2147483648})", R"({"count": -2147483649})", R"({"count": 3e9})",
                             R"({"share": 1e39})", R"({"share": -1e300})", R"({"level": 256})", R"({"level": -1})",
                             R"({"level": -0.5e1})"}) {
        LogCapture log;
        Challenge c{"Keep", 3, 0, false, {}};
        Narrow n{7, 0.5f, 2};
        const JsonValue value = *platform::parseJson(text, "test");
        // Each text holds one key, which only one of the two records knows. The other record
        // ignores it and reads well, so exactly one read is refused and exactly one warning
        // appears. For {"level": 256}, the Challenge read succeeds and the Narrow read fails.
        const bool challengeRead = platform::recordFromJson(value, c, "challenge");
        const bool narrowRead = platform::recordFromJson(value, n, "narrow");
        EXPECT_FALSE(challengeRead && narrowRead) << text;
        EXPECT_EQ(c.goal, 3) << text;
        EXPECT_EQ(n.count, 7) << text;
        EXPECT_EQ(n.level, 2) << text;
        EXPECT_EQ(log.count(LogLevel::Warning), 1u) << text;
    }
    // The edges themselves fit, and a fraction is cut towards zero as before.
    Narrow n;
    // -2147483648 is the smallest int32_t, 3.4e38 lies just under the largest float, and 255.9 is
    // above 255 but fits once its fraction is cut off.
    ASSERT_TRUE(platform::recordFromJson(*platform::parseJson(R"({"count": -2147483648, "share": 3.4e38, "level": 255.9})", "t"), n, "narrow"));
    EXPECT_EQ(n.count, INT32_MIN);
    EXPECT_EQ(n.level, 255);
    Narrow back;
    ASSERT_TRUE(platform::recordFromJson(platform::recordToJson(n), back, "narrow"));
    EXPECT_EQ(back.count, n.count);
    // Exact comparison is right here: every finite float converts to double and back without loss.
    EXPECT_EQ(back.share, n.share);
    Challenge c;
    ASSERT_TRUE(platform::recordFromJson(*platform::parseJson(R"({"goal": -2.7, "reward": 1e300})", "t"), c, "challenge"));
    // Cutting towards zero turns -2.7 into -2, where rounding down or to the nearest would give
    // -3.
    EXPECT_EQ(c.goal, -2);
    EXPECT_EQ(c.reward, 1e300);
}

TEST(Json, InvalidTextInStringsIsReplacedWhenWritten) {
    JsonValue v = JsonValue::object();
    // The byte 0xFF cannot occur in valid UTF-8, so a strict writer would throw on it. The
    // readable part of the string must still come through.
    v["s"] = std::string("ok\xff");
    EXPECT_NO_THROW(platform::writeJson(v));
    EXPECT_NE(platform::writeJson(v).find("ok"), std::string::npos);
}
