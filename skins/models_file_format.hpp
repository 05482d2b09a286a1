#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "skins/model_data.hpp"

namespace skins {

// The content of "/modelsInfo.dat": the catalogue and the display name of the library
// record that names its classes.
struct ModelsFile {
  Models models;
  std::string libraryName;
};

// The largest save file read: a catalogue of a thousand skins takes some tens of kilobytes, so
// 4 MiB leaves ample room, and anything larger is not a catalogue.
inline constexpr std::size_t kMaxModelsFileBytes = std::size_t{4} << 20;

// Encodes the catalogue as one binary object-graph message in the record layout of the
// platform's binary object serializer (ids handed out in first-seen order: root 1, library 2,
// array 3, then the selected object and the elements). Shared pointers are written
// once and referenced again, so identity survives. Null elements are written as null records
// (which readModelsFile refuses). Names must be shorter than 2^31 bytes.
std::string writeModelsFile(const Models& models, std::string_view libraryName);

// Exactly one of `file` and `error` is set.
struct ModelsReadResult {
  std::optional<ModelsFile> file;
  std::string error;  // one human-readable reason, with the byte offset where it applies
};

// Decodes a file in that record layout, whoever wrote it. Strict and bounded:
// anything outside the two known classes, a dangling or mistyped reference, a duplicate id,
// a null element, a bad length or trailing bytes is refused. Objects may come in any order
// the format allows. Never allocates more than the input size justifies. Does not check that
// modelNumber matches the element index; that is the caller's decision.
ModelsReadResult readModelsFile(std::string_view bytes);

}  // namespace skins
