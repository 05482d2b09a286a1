#include "retention/kit_files.hpp"

#include <filesystem>
#include <system_error>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/data_files.hpp"
#include "platform/storage/json.hpp"
#include "retention/constants.hpp"

namespace retention {

namespace fs = std::filesystem;

namespace {
std::string inDataFolder(const char* name) {
    if (!platform::Engine::hasCurrent()) return {};
    const fs::path& folder = platform::engine().dataFolder();
    if (folder.empty()) return {};
    return folder.string() + name;
}
}  // namespace

std::string Constants::ACHIEVEMENT_PATH() { return inDataFolder("/Achievements.txt"); }
std::string Constants::TODAYS_CHALLENGE_PATH() { return inDataFolder("/TodaysChallenges.txt"); }
std::string Constants::SIM_SERVER_CHALLENGE_PATH() { return inDataFolder("/ServerChallenges.txt"); }
std::string Constants::PURCHASED_CHARACTERS() { return inDataFolder("/PurchasedCharacters.txt"); }
std::string Constants::UNLOCKED_COLLECTIBLES() { return inDataFolder("/UnlockedCollectibles.txt"); }

std::string readKitFile(const std::string& path) {
    if (path.empty()) return {};
    return platform::readTextFile(path);
}

bool writeKitFile(const std::string& path, std::string_view text) {
    if (path.empty()) {
        platform::logWarning("Retention kit: no data folder, nothing saved");
        return false;
    }
    std::string content(text);
    content += '\n';
    return platform::writeFileAtomic(path, content);
}

void keepKitFileAside(const std::string& path, std::string_view reason) {
    const std::string aside = path + ".corrupt";
    if (platform::isReadOnlyDataFolder(fs::path(path).parent_path())) {
        // Another process owns the folder: its files are left alone.
        platform::logError(path + " could not be read (" + std::string(reason) + "); left as it is (read-only run)");
        return;
    }
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec)
        platform::logError(path + " could not be read (" + std::string(reason) + ") and could not be kept aside: " +
                           ec.message());
    else
        platform::logError(path + " could not be read (" + std::string(reason) + "); kept as " + aside);
}

std::vector<std::string> readIdList(const std::string& path) {
    const std::string text = readKitFile(path);
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return {};
    auto value = platform::parseJson(text, path);
    std::vector<std::string> ids;
    bool ok = value && value->is_array();
    if (ok)
        for (const auto& v : *value) {
            if (!v.is_string()) {
                ok = false;
                break;
            }
            ids.push_back(v.get<std::string>());
        }
    if (!ok) {
        keepKitFileAside(path, "not a JSON array of strings");
        return {};
    }
    return ids;
}

bool writeIdList(const std::string& path, const std::vector<std::string>& ids) {
    platform::JsonValue array = platform::JsonValue::array();
    for (const auto& id : ids) array.push_back(id);
    return writeKitFile(path, platform::writeJson(array));
}

}  // namespace retention
