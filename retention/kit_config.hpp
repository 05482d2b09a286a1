#pragma once
// The kit's settings from one JSON configuration file per game (scenes/*.kit.json).
//
// Sections and fields are named as the kit object's settings ("currency", "characterSelection",
// "dailyChallenges", …); a missing field keeps its zero value. A field of the wrong type or a
// value the kit cannot run with switches off only the service of its section (the section
// keeps its defaults) and is named in one line; a bad field at the top keeps its default.
// Pictures are given by name. The daily-challenge catalogue "jsonFile" names a file beside
// the configuration.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "retention/settings.hpp"

namespace retention {

struct KitConfigLoad {
    // False when the text is not a JSON object or the file cannot be read: nothing loaded.
    bool read = false;
    std::string error;  // why it was not read
    // One line per bad field, naming it and what it switched off.
    std::vector<std::string> problems;
    // The sections whose service a bad field switched off ("currency", "dailyChallenges", …).
    std::vector<std::string> servicesOff;
};

KitConfigLoad parseKitConfig(std::string_view text, const std::filesystem::path& folder, KitSettings& out);
KitConfigLoad loadKitConfig(const std::filesystem::path& file, KitSettings& out);

// A named picture for the kit's UI: the icon drawn for the name (kit_icons.hpp).
Picture namedPicture(const std::string& name);

}  // namespace retention
