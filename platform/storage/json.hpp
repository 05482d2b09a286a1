#pragma once
// Free-form JSON documents and records.
//
// A parsed JSON value: objects map strings to values (keys kept in document order), arrays,
// strings, 64-bit integers, doubles, booleans and null. Reading never throws: a document
// that does not parse, nests deeper than kMaxJsonDepth, or whose top level is not an object
// gives nothing and one warning. Every JSON text the game reads goes through these two calls.
//
// Records (plain structs) are written as objects with their field names as keys in
// declaration order, and read back field by field: a key that is absent leaves the field
// as it was (its default), a key of the wrong type makes the whole read fail (warning).
//   struct Challenge { std::string id; int64_t goal = 0; };
//   PLATFORM_JSON_RECORD(Challenge, id, goal);   // at namespace scope, beside the struct
#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/log.hpp"

namespace platform {

using JsonValue = nlohmann::ordered_json;

// Containers nested deeper than this refuse the whole document (checked while parsing).
inline constexpr std::size_t kMaxJsonDepth = 64;

// The top-level dictionary of a document; `what` names the document in the warning.
std::optional<JsonValue> parseJsonObject(std::string_view text, std::string_view what);
// Any JSON value (a top-level array or scalar included).
std::optional<JsonValue> parseJson(std::string_view text, std::string_view what);
// The same without the warning: why the text was refused goes to `error`, for callers that
// say it in a line of their own.
std::optional<JsonValue> parseJsonQuietly(std::string_view text, std::string& error);
// Compact text; invalid UTF-8 in strings is replaced, never thrown about.
std::string writeJson(const JsonValue& value);
// The same laid out for people: two spaces per level.
std::string writeJsonPretty(const JsonValue& value);

// A record's JSON form (see PLATFORM_JSON_RECORD).
template <class Record>
JsonValue recordToJson(const Record& record) {
    JsonValue out = JsonValue::object();
    to_json(out, record);
    return out;
}

// Reads a record from an object; false (one warning naming `what`) when the value is not an
// object or a field has the wrong type; `record` is then left unchanged.
template <class Record>
bool recordFromJson(const JsonValue& value, Record& record, std::string_view what) {
    if (!value.is_object()) {
        logWarning(std::string(what) + ": expected a JSON object, found " + value.type_name());
        return false;
    }
    try {
        Record read = record;
        from_json(value, read);
        record = std::move(read);
        return true;
    } catch (const nlohmann::json::exception& e) {
        logWarning(std::string(what) + ": " + e.what());
        return false;
    }
}

}  // namespace platform

// Defines to_json / from_json between the record type and platform::JsonValue. Use at the
// namespace scope of the type, followed by a semicolon.
#define PLATFORM_JSON_RECORD(Type, ...)                                                               \
    inline void to_json(::platform::JsonValue& nlohmann_json_j, const Type& nlohmann_json_t) {        \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                      \
    }                                                                                                 \
    inline void from_json(const ::platform::JsonValue& nlohmann_json_j, Type& nlohmann_json_t) {      \
        const Type nlohmann_json_default_obj = nlohmann_json_t;                                       \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM_WITH_DEFAULT, __VA_ARGS__))       \
    }                                                                                                 \
    static_assert(true, "takes the semicolon after the macro")
