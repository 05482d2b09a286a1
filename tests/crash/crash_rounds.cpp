/*
 * Derives every stored value from a round number, so that a round written by one process can be
 * checked by another that knows only the number. writeRound stores the settings and then the
 * files. checkFolder rebuilds the bytes of the last confirmed round and of the one after it and
 * compares them with what the folder holds. The same generators feed both sides, so a file added
 * to writeRound needs its entry in filesOf as well.
 */
#include "tests/crash/crash_rounds.hpp"

#include <map>
#include <optional>

#include "platform/core/engine.hpp"
#include "platform/storage/data_files.hpp"
#include "platform/storage/json.hpp"
#include "platform/storage/settings_store.hpp"
#include "retention/constants.hpp"
#include "retention/daily_challenges.hpp"
#include "retention/kit_files.hpp"
#include "runner/game_manager.hpp"
#include "skins/models_file_format.hpp"

namespace crashtest {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kRoundKey = "Crash.round";
constexpr std::string_view kTextKey = "Crash.text";
constexpr std::string_view kLibrary = "CrashTest, Version=0.0.0.0";

// The product fits 32 bits up to round 715827882.
std::int32_t coinsOf(std::int64_t n) { return static_cast<std::int32_t>(n * 3); }

// Strings of changing length, so that a torn write cannot pass for another round.
std::string textOf(std::int64_t n) { return "round-" + std::to_string(n) + std::string(static_cast<size_t>(n % 97), 'x'); }

// Round 7 gives 3 + 7 % 5 = 5 models, with the flag set for indexes 0 and 1 (i <= 7 % 3), and
// selects index 7 % 5 = 2. The selected model is the same shared object as its entry in the list.
skins::Models modelsOf(std::int64_t n) {
    skins::Models out;
    const int count = 3 + static_cast<int>(n % 5);
    for (int i = 0; i < count; ++i)
        out.models.push_back(std::make_shared<skins::ModelData>(
            skins::ModelData{i, "skin-" + std::to_string(n) + "-" + std::to_string(i), i <= n % 3}));
    out.selectedModel = out.models[static_cast<size_t>(n % count)];
    return out;
}

// The remainder keeps progress between 0 and 9, below maxProgress and exact as a float. The kind
// goes into the name, so the "today" and "server" files of one round differ.
retention::DC challengesOf(std::int64_t n, const char* kind) {
    retention::DC dc;
    for (int i = 0; i < 3; ++i) {
        auto c = std::make_shared<retention::DailyChallenge>();
        c->name = std::string(kind) + " " + std::to_string(n) + "/" + std::to_string(i);
        c->challengeId = "c" + std::to_string(i);
        c->progress = static_cast<float>(n % 10);
        c->maxProgress = 10;
        c->startDate = n;
        dc.challenges.push_back(c);
    }
    return dc;
}

// Round 40 gives the progress values 5 and 7 and a string of 9 letters, so both content and length
// change between rounds.
std::string achievementsOf(std::int64_t n) {
    platform::JsonValue doc = platform::JsonValue::object();
    doc["round"] = n;
    doc["progress"] = platform::JsonValue::array({n % 7, n % 11, std::string(static_cast<size_t>(n % 31), 'a')});
    return platform::writeJson(doc);
}

// Gives one to six ids, never an empty list: round 8 with "character" gives character8.0,
// character8.1 and character8.2.
std::vector<std::string> idsOf(std::int64_t n, const char* prefix) {
    std::vector<std::string> ids;
    for (std::int64_t i = 0; i <= n % 6; ++i) ids.push_back(std::string(prefix) + std::to_string(n) + "." + std::to_string(i));
    return ids;
}

// Has to match byte for byte what retention::writeIdList puts on disk, since checkFolder compares
// raw bytes.
std::string idListBytes(const std::vector<std::string>& ids) {
    platform::JsonValue array = platform::JsonValue::array();
    for (const auto& id : ids) array.push_back(id);
    return platform::writeJson(array) + "\n";
}

// The exact bytes of every file of round n, by file name.
std::map<std::string, std::string> filesOf(std::int64_t n) {
    // writeRound hands over the texts without a closing newline, so the check passes only if the
    // writers it calls add exactly one. The models file is expected just as writeModelsFile
    // returns it.
    return {
        {"modelsInfo.dat", skins::writeModelsFile(modelsOf(n), kLibrary)},
        {"TodaysChallenges.txt", retention::DailyChallenges::WriteTodays(challengesOf(n, "today")) + "\n"},
        {"ServerChallenges.txt", retention::DailyChallenges::WriteTodays(challengesOf(n, "server")) + "\n"},
        {"Achievements.txt", achievementsOf(n) + "\n"},
        {"PurchasedCharacters.txt", idListBytes(idsOf(n, "character"))},
        {"UnlockedCollectibles.txt", idListBytes(idsOf(n, "collectible"))},
    };
}

}  // namespace

// The names do not depend on the round, so any number would do; they come out in the map's sorted
// order.
std::vector<std::string> roundFileNames() {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : filesOf(1)) names.push_back(name);
    return names;
}

// The steps run one after another, so a kill between them leaves some files at round n and others
// at n - 1. The paths from Constants must lead into this engine's data folder, because checkFolder
// looks for the files there.
void writeRound(platform::Engine& engine, std::int64_t n) {
    engine.prefs().setInt(kRoundKey, static_cast<std::int32_t>(n));
    engine.prefs().setString(kTextKey, textOf(n));
    runner::GameManager::CoinCount = coinsOf(n);

    const fs::path folder = engine.dataFolder();
    platform::writeFileAtomic(folder / "modelsInfo.dat", skins::writeModelsFile(modelsOf(n), kLibrary));
    retention::DailyChallenges::Save(retention::DailyChallenges::WriteTodays(challengesOf(n, "today")),
                                     retention::Constants::TODAYS_CHALLENGE_PATH());
    retention::DailyChallenges::Save(retention::DailyChallenges::WriteTodays(challengesOf(n, "server")),
                                     retention::Constants::SIM_SERVER_CHALLENGE_PATH());
    retention::writeKitFile(retention::Constants::ACHIEVEMENT_PATH(), achievementsOf(n));
    retention::writeIdList(retention::Constants::PURCHASED_CHARACTERS(), idsOf(n, "character"));
    retention::writeIdList(retention::Constants::UNLOCKED_COLLECTIBLES(), idsOf(n, "collectible"));
}

// Returns one line per problem, and an empty list when the folder is whole. With confirmed = 5,
// rounds 5 and 6 are accepted, because the writer may have been killed after storing round 6 but
// before confirming it. With confirmed = 0 nothing has to exist yet, so missing values and files
// are no problem.
std::vector<std::string> checkFolder(platform::Engine& engine, std::int64_t confirmed) {
    std::vector<std::string> problems;
    const std::int64_t next = confirmed + 1;
    const auto said = [&](const std::string& what) { problems.push_back(what + " (last confirmed round " + std::to_string(confirmed) + ")"); };

    // Settings: the round of the store, then every key against that one round.
    platform::SettingsStore& prefs = engine.prefs();
    if (!prefs.hasKey(kRoundKey)) {
        if (confirmed > 0) said("the round key is missing");
    } else {
        // The other keys are held against the round found here, not against either accepted round.
        // A store with round 6 and the text of round 5 is therefore reported, although each alone
        // would be acceptable.
        const std::int64_t round = prefs.getInt(kRoundKey);
        if (round != confirmed && round != next) said("the settings hold round " + std::to_string(round));
        if (prefs.getString(kTextKey) != textOf(round)) said("\"Crash.text\" is not round " + std::to_string(round) + "'s");
        if (runner::GameManager::CoinCount.get() != coinsOf(round)) said("\"CoinCount\" is not round " + std::to_string(round) + "'s");
    }

    const fs::path folder = engine.dataFolder();
    const auto older = filesOf(confirmed);
    const auto newer = filesOf(next);
    // Each file is judged by itself, so neighbouring files may come from different rounds. Both
    // maps have the same names, so older.at always finds its entry.
    for (const auto& [name, bytes] : newer) {
        const std::optional<std::string> found = platform::readFileBytes(folder / name);
        if (!found) {
            if (confirmed > 0) said(name + " is missing");
        } else if (*found != bytes && *found != older.at(name)) {
            said(name + " is neither round (" + std::to_string(found->size()) + " bytes)");
        }
    }
    // The save file must also pass the game's own strict reader.
    if (const auto bytes = platform::readFileBytes(folder / "modelsInfo.dat")) {
        // Matching bytes show only that the write was whole; this shows that the format can be
        // read back. A missing file is skipped here, as the loop above deals with it.
        const skins::ModelsReadResult read = skins::readModelsFile(*bytes);
        if (!read.file) said("modelsInfo.dat does not read: " + read.error);
    }

    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty walk instead of an
    // exception. The engine is already running on this folder, so its launch has had the chance to
    // clear leftovers.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp") != std::string::npos) said("temporary file left after launch: " + name);
        if (name.find(".corrupt") != std::string::npos) said("file set aside as unreadable: " + name);
    }
    return problems;
}

}  // namespace crashtest
