#pragma once

#include <optional>
#include <string>

#include "platform/storage/json.hpp"

#include "skins/models_file_format.hpp"

namespace skins {

// JSON view of a save file, for support tools:
// {"library": "...", "models": [{"modelNumber": 0, "modelName": "Red", "unlocked": true}, ...],
//  "selectedModel": 0}
// "selectedModel" is the index of the first element that is the selected object (pointer
// identity), or null if nothing is selected or the selected object is not an element.
// Null elements become null. Names are copied byte for byte; a name read from a file may hold
// invalid UTF-8, so write it with platform::writeJson, which replaces it.
platform::JsonValue modelsFileToJson(const ModelsFile& file);

// Exactly one of `file` and `error` is set.
struct ModelsFromJsonResult {
  std::optional<ModelsFile> file;
  std::string error;  // names the offending key path, e.g. "models[2].unlocked must be a boolean"
};

// Builds a file from the JSON view. Every key above is required and no other key is allowed;
// types are checked strictly (modelNumber a 32-bit integer, unlocked a boolean). The selected
// model is the same pointer as the element at the "selectedModel" index, which must be in range
// or null.
ModelsFromJsonResult modelsFileFromJson(const platform::JsonValue& json);

}  // namespace skins
