#include "platform/storage/json.hpp"

namespace platform {
namespace {

std::optional<JsonValue> parse(std::string_view text, std::string_view what, bool objectOnly) {
    JsonValue value = JsonValue::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) {
        logWarning(std::string(what) + ": not a JSON document");
        return std::nullopt;
    }
    if (objectOnly && !value.is_object()) {
        logWarning(std::string(what) + ": the JSON document is not an object but " + value.type_name());
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<JsonValue> parseJsonObject(std::string_view text, std::string_view what) {
    return parse(text, what, true);
}

std::optional<JsonValue> parseJson(std::string_view text, std::string_view what) { return parse(text, what, false); }

std::string writeJson(const JsonValue& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string writeJsonPretty(const JsonValue& value) {
    return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace platform
