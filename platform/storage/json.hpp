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

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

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

// Reads a JSON number into a number of type T: false (out unchanged) when the value is not a
// number or does not fit T: a floating value that is not finite or is beyond T's range, an
// integer beyond an integer type's range. A fraction read into an integer type is cut
// towards zero. Every number read from a file or a server goes through this check: a plain
// conversion of an out-of-range number is undefined or silently wraps.
template <class T>
bool readNumber(const JsonValue& value, T& out) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    if (!value.is_number()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        const double d = value.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<T>::max())) return false;
        out = static_cast<T>(d);
    } else if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (!std::in_range<T>(u)) return false;
        out = static_cast<T>(u);
    } else if (value.is_number_integer()) {
        const auto i = value.get<std::int64_t>();
        if (!std::in_range<T>(i)) return false;
        out = static_cast<T>(i);
    } else {
        const double d = std::trunc(value.get<double>());
        const double upper = std::ldexp(1.0, std::numeric_limits<T>::digits);  // 2^bits of the value
        const double lower = std::is_signed_v<T> ? -upper : 0.0;
        if (!std::isfinite(d) || d < lower || d >= upper) return false;
        out = static_cast<T>(d);
    }
    return true;
}

// A record field that a document gives with the wrong type or out of the field's range.
struct RecordFieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads one field of a record (see PLATFORM_JSON_RECORD): an absent key leaves it as it is;
// numbers are range-checked (readNumber); anything else is converted as nlohmann does.
template <class T>
void readRecordField(const JsonValue& object, const char* key, T& field) {
    const auto it = object.find(key);
    if (it == object.end()) return;
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        if (!readNumber(*it, field))
            throw RecordFieldError(std::string("\"") + key + "\" is not a number in range: " + it->dump());
    } else {
        field = it->template get<T>();
    }
}

// A record's JSON form (see PLATFORM_JSON_RECORD).
template <class Record>
JsonValue recordToJson(const Record& record) {
    JsonValue out = JsonValue::object();
    to_json(out, record);
    return out;
}

// Reads a record from an object; false (one warning naming `what`) when the value is not an
// object or a field has the wrong type or a number out of the field's range; `record` is then
// left unchanged.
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
    } catch (const RecordFieldError& e) {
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
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(PLATFORM_JSON_READ_FIELD, __VA_ARGS__))              \
    }                                                                                                 \
    static_assert(true, "takes the semicolon after the macro")
#define PLATFORM_JSON_READ_FIELD(field) ::platform::readRecordField(nlohmann_json_j, #field, nlohmann_json_t.field);
