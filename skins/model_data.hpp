#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace skins {

// One skin's saved state.
struct ModelData {
  int32_t modelNumber = 0;  // index of the skin in the configured skin list
  std::string modelName;
  bool unlocked = false;
};

using ModelDataPtr = std::shared_ptr<ModelData>;

// The whole catalogue. `selectedModel` is normally the same pointer as one element of
// `models` (object identity is kept through save and load).
struct Models {
  std::vector<ModelDataPtr> models;
  ModelDataPtr selectedModel;
};

}  // namespace skins
