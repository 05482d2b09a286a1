#pragma once
// A validator for the subset of JSON Schema the project's schemas use: type, properties,
// additionalProperties (false), required, items, enum, const, minimum, maximum,
// exclusiveMinimum, minLength and if/then. Annotations (title, description, default, $schema,
// $id) are ignored; any other keyword is reported as unsupported, so a schema cannot rely on
// a rule this validator does not check.
#include <string>
#include <vector>

#include "platform/storage/json.hpp"

namespace testing_support {

// Every problem as "path: what", in document order; empty when `doc` is valid.
std::vector<std::string> validateAgainstSchema(const platform::JsonValue& schema, const platform::JsonValue& doc);

}  // namespace testing_support
