#include "platform/storage/json.hpp"

#include <utility>
#include <vector>

namespace platform {
namespace {

// Builds the value while the parser reads, and stops the parse as soon as a container would open deeper than
// kMaxJsonDepth. The depth is checked here, during the parse, because the finished value is copied and destroyed
// recursively: a document nested tens of thousands deep would exhaust the stack long after it parsed.
class DepthLimitedBuilder {
public:
    explicit DepthLimitedBuilder(JsonValue& root) : root_(root) {}

    bool tooDeep() const { return tooDeep_; }

    bool null() { return add(nullptr); }
    bool boolean(bool value) { return add(value); }
    bool number_integer(JsonValue::number_integer_t value) { return add(value); }
    bool number_unsigned(JsonValue::number_unsigned_t value) { return add(value); }
    bool number_float(JsonValue::number_float_t value, const JsonValue::string_t&) { return add(value); }
    bool string(JsonValue::string_t& value) { return add(std::move(value)); }
    bool binary(JsonValue::binary_t& value) { return add(JsonValue::binary(std::move(value))); }
    bool key(JsonValue::string_t& name) {
        key_ = std::move(name);
        return true;
    }
    bool start_object(std::size_t) { return open(JsonValue::object()); }
    bool start_array(std::size_t) { return open(JsonValue::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception&) {
        return false;
    }

private:
    // Places a value in the innermost open container (or as the root) and returns where it lives.
    template <class Value>
    JsonValue* place(Value&& value) {
        if (open_.empty()) {
            root_ = JsonValue(std::forward<Value>(value));
            return &root_;
        }
        JsonValue& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(JsonValue(std::forward<Value>(value)));
            return &parent.back();
        }
        // A repeated key keeps the last value, as a plain parse does.
        JsonValue& slot = parent[key_];
        slot = JsonValue(std::forward<Value>(value));
        return &slot;
    }
    template <class Value>
    bool add(Value&& value) {
        place(std::forward<Value>(value));
        return true;
    }
    bool open(JsonValue container) {
        if (open_.size() >= kMaxJsonDepth) {
            tooDeep_ = true;
            return false;
        }
        // Only the innermost container grows while it is open, so the pointers to its parents stay valid.
        open_.push_back(place(std::move(container)));
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    JsonValue& root_;
    std::vector<JsonValue*> open_;
    JsonValue::string_t key_;
    bool tooDeep_ = false;
};

std::optional<JsonValue> parse(std::string_view text, std::string_view what, bool objectOnly) {
    std::string error;
    std::optional<JsonValue> value = parseJsonQuietly(text, error);
    if (value && objectOnly && !value->is_object())
        error = std::string("the JSON document is not an object but ") + value->type_name();
    if (!error.empty()) {
        logWarning(std::string(what) + ": " + error);
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<JsonValue> parseJsonQuietly(std::string_view text, std::string& error) {
    JsonValue value;
    DepthLimitedBuilder builder(value);
    const bool parsed = JsonValue::sax_parse(text.begin(), text.end(), &builder);
    if (builder.tooDeep()) {
        error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels; the document is refused";
        return std::nullopt;
    }
    if (!parsed) {
        error = "not a JSON document";
        return std::nullopt;
    }
    error.clear();
    return value;
}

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
