#pragma once
// The kit's settings from one JSON configuration file per game (scenes/*.kit.json).
//
// Sections and fields are named as the kit object's settings ("currency", "characterSelection",
// "dailyChallenges", …); a missing field keeps its zero value, a field of the wrong type or a
// value the kit cannot run with refuses the whole file. Pictures are given by name. The
// daily-challenge catalogue "jsonFile" names a file beside the configuration.
#include <filesystem>
#include <string>
#include <string_view>

#include "retention/settings.hpp"

namespace retention {

// False with `error` set to one line naming the bad field; `out` is then unspecified.
bool parseKitConfig(std::string_view text, const std::filesystem::path& folder, KitSettings& out, std::string& error);
bool loadKitConfig(const std::filesystem::path& file, KitSettings& out, std::string& error);

// A named picture for the kit's UI: the icon drawn for the name (kit_icons.hpp).
Picture namedPicture(const std::string& name);

}  // namespace retention
