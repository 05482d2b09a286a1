/*
 * Turns a catalogue into a JSON tree and back, checking the tree strictly on the way in. Going
 * out, the selected object's pointer becomes an index into the list; coming in, that index becomes
 * a shared pointer to the same list element again. Reading stops at the first problem and the
 * half-built file is dropped. readModel reports by string, with empty meaning success, and failure
 * wraps such a string as the result.
 */
#include "skins/models_json.hpp"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>

namespace skins {
namespace {

constexpr std::array<std::string_view, 3> kFileKeys = {"library", "models", "selectedModel"};
constexpr std::array<std::string_view, 3> kModelKeys = {"modelNumber", "modelName", "unlocked"};

// The first key of `object` that is not in `allowed`, if any.
std::optional<std::string> unknownKey(const platform::JsonValue& object, const auto& allowed) {
  for (const auto& [key, value] : object.items()) {
    bool known = false;
    for (std::string_view name : allowed) known = known || key == name;
    if (!known) return key;
  }
  return std::nullopt;
}

// Reads a JSON integer into an int64; false for floats, other types and values out of range.
bool asInt64(const platform::JsonValue& value, int64_t& out) {
  // Unsigned values are handled first because they can exceed what an int64 holds:
  // 9223372036854775807 passes, while 9223372036854775808 is refused instead of turning negative.
  if (value.is_number_unsigned()) {
    const auto u = value.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
    out = static_cast<int64_t>(u);
    return true;
  }
  if (value.is_number_integer()) {
    out = value.get<int64_t>();
    return true;
  }
  return false;
}

ModelsFromJsonResult failure(std::string reason) {
  ModelsFromJsonResult result;
  result.error = std::move(reason);
  return result;
}

// Checks one element; on success fills `model` and leaves `error` empty.
std::string readModel(const platform::JsonValue& json, const std::string& path, ModelData& model) {
  if (!json.is_object()) return path + " must be an object";
  // Unknown keys are looked for before missing ones, so a misspelt "modelname" is reported as
  // unknown, not as a missing "modelName".
  if (auto key = unknownKey(json, kModelKeys)) return path + " has unknown key \"" + *key + "\"";
  // Once this loop has passed, the at() calls below cannot fail for want of a key.
  for (std::string_view key : kModelKeys) {
    if (!json.contains(key)) return path + " is missing \"" + std::string(key) + "\"";
  }

  int64_t number = 0;
  // number is compared only if asInt64 has filled it. 2147483648 fits an int64 but is refused
  // here, so the later cast cannot change the value.
  if (!asInt64(json.at("modelNumber"), number) || number < std::numeric_limits<int32_t>::min() ||
      number > std::numeric_limits<int32_t>::max()) {
    return path + ".modelNumber must be a 32-bit integer";
  }
  const platform::JsonValue& name = json.at("modelName");
  if (!name.is_string()) return path + ".modelName must be a string";
  const platform::JsonValue& unlocked = json.at("unlocked");
  if (!unlocked.is_boolean()) return path + ".unlocked must be a boolean";

  // Filled only after all checks have passed, so a refused element leaves model untouched.
  model.modelNumber = static_cast<int32_t>(number);
  model.modelName = name.get<std::string>();
  model.unlocked = unlocked.get<bool>();
  return {};
}

}  // namespace

platform::JsonValue modelsFileToJson(const ModelsFile& file) {
  platform::JsonValue out;
  out["library"] = file.libraryName;
  // Made an array explicitly, so an empty catalogue gives [] and not null, which
  // modelsFileFromJson would refuse.
  platform::JsonValue models = platform::JsonValue::array();
  platform::JsonValue selected = nullptr;
  const std::vector<ModelDataPtr>& items = file.models.models;
  for (size_t i = 0; i < items.size(); ++i) {
    const ModelDataPtr& model = items[i];
    if (!model) {
      // The placeholder keeps later indices in step with the list. Skipping the comparison below
      // also keeps a null selectedModel from matching a null element. modelsFileFromJson does not
      // take the placeholder back, since readModel requires an object.
      models.push_back(nullptr);
      continue;
    }
    // Only the first match counts: an object sitting at 1 and 3 gives 1.
    if (selected.is_null() && model == file.models.selectedModel) selected = i;
    platform::JsonValue entry;
    entry["modelNumber"] = model->modelNumber;
    entry["modelName"] = model->modelName;
    entry["unlocked"] = model->unlocked;
    models.push_back(std::move(entry));
  }
  out["models"] = std::move(models);
  out["selectedModel"] = std::move(selected);
  return out;
}

ModelsFromJsonResult modelsFileFromJson(const platform::JsonValue& json) {
  if (!json.is_object()) return failure("document must be an object");
  if (auto key = unknownKey(json, kFileKeys)) return failure("unknown key \"" + *key + "\"");
  for (std::string_view key : kFileKeys) {
    if (!json.contains(key)) return failure("missing \"" + std::string(key) + "\"");
  }

  const platform::JsonValue& library = json.at("library");
  if (!library.is_string()) return failure("library must be a string");
  const platform::JsonValue& models = json.at("models");
  if (!models.is_array()) return failure("models must be an array");

  ModelsFile file;
  file.libraryName = library.get<std::string>();
  file.models.models.reserve(models.size());
  for (size_t i = 0; i < models.size(); ++i) {
    // Each entry gets an object of its own, so one object listed twice comes back as two equal
    // ones.
    auto model = std::make_shared<ModelData>();
    std::string error = readModel(models[i], "models[" + std::to_string(i) + "]", *model);
    if (!error.empty()) return failure(std::move(error));
    file.models.models.push_back(std::move(model));
  }

  const platform::JsonValue& selected = json.at("selectedModel");
  if (!selected.is_null()) {
    if (!selected.is_number_integer()) return failure("selectedModel must be an index or null");
    // The sign is tested before the value is read as unsigned. With 3 models, 0 to 2 pass and -1
    // and 3 are refused; with an empty list only null passes.
    const bool negative = !selected.is_number_unsigned() && selected.get<int64_t>() < 0;
    if (negative || selected.get<uint64_t>() >= models.size()) {
      return failure("selectedModel index " + selected.dump() + " is out of range for " +
                     std::to_string(models.size()) + " models");
    }
    file.models.selectedModel = file.models.models[selected.get<size_t>()];
  }

  ModelsFromJsonResult result;
  result.file = std::move(file);
  return result;
}

}  // namespace skins
