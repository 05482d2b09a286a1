/*
 * Keeps the skin catalogue in memory and mirrors it to one save file. At launch it either reads
 * that file, repairs it and adopts it, or builds a new catalogue from the configured skins; a
 * settings flag records whether a file was written before. Selecting or unlocking a skin changes
 * the shared records in memory and then, outside development mode, rewrites the whole file. The
 * selection is a pointer into the same list, so membership is tested by identity. Without a data
 * folder or a settings store that saves, the catalogue lives in memory alone.
 */
#include "skins/models_controller.hpp"

#include <algorithm>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "app/build_settings.hpp"
#include "platform/storage/data_files.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/storage/settings_store.hpp"
#include "skins/models_file_format.hpp"

namespace skins {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSavedBeforeKey = "ModelsHaveBeenSavedBefore";
constexpr std::string_view kSaveFileName = "modelsInfo.dat";

std::string shown(const fs::path& path) { return "\"" + path.string() + "\""; }

// Moves the file to "<name><suffix>" (or "<name><suffix>.1", ".2", ... when that is taken) so
// nothing kept earlier is replaced. Returns the new path, or an empty path when it could not move.
fs::path keepAside(const fs::path& file, std::string_view suffix) {
    // A run that may not save (another process owns the folder) leaves the owner's files alone.
    if (platform::isReadOnlyDataFolder(file.parent_path())) return {};
    // Bounds the search when many kept files have piled up. For ".bak" the names tried are
    // modelsInfo.dat.bak, then modelsInfo.dat.bak.1, up to modelsInfo.dat.bak.999.
    constexpr int kMaxAttempts = 1000;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        fs::path target = file;
        target += std::string(suffix);
        if (attempt > 0) target += "." + std::to_string(attempt);
        std::error_code ec;
        // symlink_status looks at the link itself, so a dangling link also counts as a taken name.
        // The check is needed because a rename can replace an existing file.
        if (fs::exists(fs::symlink_status(target, ec))) continue;
        fs::rename(file, target, ec);
        if (ec) return {};
        return target;
    }
    return {};
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void ModelsController::awake() {
    // If the live instance sits on this same object, neither branch below runs and the catalogue
    // is simply loaded again.
    ModelsController* live = instance.get();
    if (!live) {
        engine().dontDestroyOnLoad(gameObject());
        instance = this;
    } else if (&live->gameObject() != &gameObject()) {
        // A duplicate goes without loading: the launch-time load may rewrite or move the
        // save file that the live catalogue owns.
        engine().destroy(&gameObject());
        return;
    }
    loadAtLaunch();
}

void ModelsController::loadAtLaunch() {
    platform::SettingsStore& prefs = engine().prefs();
    // An empty path does not take this branch: loadFromFile() and writeSaveFile() handle a lacking
    // data folder themselves.
    if (!saveFilePath().empty() && !prefs.savesToDisk()) {
        loadForThisSessionOnly();
        return;
    }
    if (prefs.getString(kSavedBeforeKey) == "Yes" && !inDevelopment) {
        const LoadResult result = loadFromFile();
        const fs::path path = saveFilePath();
        switch (result.outcome) {
            case LoadOutcome::Loaded:
                return;
            case LoadOutcome::NoFolder:
                break;  // in-memory catalogue, already logged
            case LoadOutcome::Missing:
                platform::logError("Skin catalogue: " + shown(path) +
                                   " is missing although a catalogue was saved before; starting a fresh catalogue");
                break;
            case LoadOutcome::Unreadable:
                platform::logError("Skin catalogue: cannot read " + shown(path) + " (" + result.reason + "); " +
                                   (result.keptAs.empty() ? std::string("could not keep it aside")
                                                          : "kept it as " + shown(result.keptAs)) +
                                   "; starting a fresh catalogue");
                break;
        }
        // The failed read has not touched the catalogue, so it is built here from the configured
        // skins for each outcome except Loaded.
        buildFreshCatalogue();
        if (!models.empty()) writeSaveFile();  // the flag already reads "Yes"
        return;
    }

    buildFreshCatalogue();
    if (inDevelopment) {
        // With "No" stored, the next launch outside development mode also takes this fresh path,
        // and an older save file is then set aside as ".bak" before the new one is written.
        prefs.setString(kSavedBeforeKey, "No");
        return;
    }
    if (models.empty()) return;  // nothing configured, nothing worth saving

    // A catalogue file without the flag (settings reset, development mode switched off) is
    // replaced by the fresh one as designed, but kept beside it so nothing owned is lost.
    const fs::path path = saveFilePath();
    if (!path.empty() && platform::fileExists(path)) {
        const fs::path kept = keepAside(path, ".bak");
        platform::logWarning("Skin catalogue: replacing " + shown(path) + " with a fresh catalogue; " +
                             (kept.empty() ? std::string("could not keep the old file")
                                           : "the old file is kept as " + shown(kept)));
    }
    // "Yes" promises a file to load next launch, so it is only set once one was written.
    if (writeSaveFile()) prefs.setString(kSavedBeforeKey, "Yes");
}

void ModelsController::loadForThisSessionOnly() {
    const fs::path path = saveFilePath();
    // The settings store has already warned that nothing is kept; this only says what it means here.
    platform::log("Skin catalogue: the settings are not kept this session, so " + shown(path) +
                  " is only read and nothing is saved");
    if (!inDevelopment) {
        // loadFromFile() moves a refused file or writes a repaired one only while the settings
        // store saves to disk, so here it just reads. A missing file gets no message and leads to
        // the fresh catalogue.
        const LoadResult result = loadFromFile();
        if (result.outcome == LoadOutcome::Loaded) return;
        if (result.outcome == LoadOutcome::Unreadable)
            platform::logError("Skin catalogue: cannot read " + shown(path) + " (" + result.reason +
                               "); it is left as it is and a fresh catalogue is used this session");
    }
    buildFreshCatalogue();
}

void ModelsController::buildFreshCatalogue() {
    models.clear();
    models.reserve(modelsInfo.size());
    for (size_t i = 0; i < modelsInfo.size(); ++i) {
        // Numbers follow the configured order. The first skin starts unlocked so that there is a
        // valid selection from the beginning; development mode unlocks them all.
        models.push_back(std::make_shared<ModelData>(
            ModelData{static_cast<int32_t>(i), modelsInfo[i].modelName, i == 0 || inDevelopment}));
    }
    selectedModel = models.empty() ? nullptr : models.front();
    if (models.empty()) platform::logError("Skin catalogue: no skins are configured");
}

// ---------------------------------------------------------------- persistence

fs::path ModelsController::saveFilePath() const {
    const fs::path& folder = engine().dataFolder();
    if (folder.empty()) return {};
    return folder / kSaveFileName;
}

void ModelsController::load() {
    const LoadResult result = loadFromFile();
    if (result.outcome != LoadOutcome::Unreadable) return;
    platform::logError("Skin catalogue: cannot read " + shown(saveFilePath()) + " (" + result.reason + "); " +
                       (result.keptAs.empty() ? std::string("could not keep it aside")
                                              : "kept it as " + shown(result.keptAs)));
}

ModelsController::LoadResult ModelsController::loadFromFile() {
    const fs::path path = saveFilePath();
    if (path.empty()) {
        logNoFolderOnce();
        return {LoadOutcome::NoFolder, {}, {}};
    }
    if (!platform::fileExists(path)) return {LoadOutcome::Missing, {}, {}};

    std::string reason;
    ModelsReadResult read;
    std::error_code sizeError;
    // Asking for the size first gives a precise reason without reading the content. If the size
    // query fails, the read below still receives the same limit.
    if (const std::uintmax_t size = fs::file_size(path, sizeError); !sizeError && size > kMaxModelsFileBytes) {
        reason = "the file is larger than " + std::to_string(kMaxModelsFileBytes) + " bytes";
    } else if (const std::optional<std::string> bytes = platform::readFileBytes(path, kMaxModelsFileBytes); !bytes) {
        reason = "the file cannot be read";
    } else {
        read = readModelsFile(*bytes);
        if (!read.file)
            reason = read.error;
        else if (read.file->models.models.empty())
            reason = "the catalogue holds no skins";
    }
    // A non-empty reason is the failure signal. The members are assigned only past this point, so
    // a refused file leaves the current catalogue as it was.
    if (!reason.empty()) {
        LoadResult result{LoadOutcome::Unreadable, std::move(reason), {}};
        if (engine().prefs().savesToDisk()) result.keptAs = keepAside(path, ".corrupt").string();
        return result;
    }

    models = std::move(read.file->models.models);
    selectedModel = std::move(read.file->models.selectedModel);
    const std::string repaired = repairLoadedCatalogue();
    if (!repaired.empty()) {
        platform::logWarning("Skin catalogue: repaired " + shown(path) + ": " + repaired);
        if (!inDevelopment) writeSaveFile();
    }
    return {LoadOutcome::Loaded, {}, {}};
}

std::string ModelsController::repairLoadedCatalogue() {
    // The steps build on each other: records are made present and distinct, then numbered by
    // place, then the first is unlocked, and only then is the selection judged. That way falling
    // back to the first skin yields an unlocked one. The list must not be empty, which
    // loadFromFile() checks before adopting it.
    std::string notes;
    auto note = [&notes](const std::string& text) { notes += (notes.empty() ? "" : "; ") + text; };

    // Every index holds its own record.
    std::unordered_set<const ModelData*> seen;
    for (size_t i = 0; i < models.size(); ++i) {
        if (!models[i]) {
            const std::string name = i < modelsInfo.size() ? modelsInfo[i].modelName : std::string();
            models[i] = std::make_shared<ModelData>(ModelData{static_cast<int32_t>(i), name, false});
            note("skin " + std::to_string(i) + " was missing");
        } else if (!seen.insert(models[i].get()).second) {
            // The earlier place keeps the original object, so a selection pointing to it stays
            // valid. The later place gets a copy; with a shared record, unlocking one skin would
            // unlock both.
            models[i] = std::make_shared<ModelData>(*models[i]);
            note("skin " + std::to_string(i) + " shared its record with another skin");
        }
    }
    bool renumbered = false;
    for (size_t i = 0; i < models.size(); ++i) {
        if (models[i]->modelNumber != static_cast<int32_t>(i)) {
            models[i]->modelNumber = static_cast<int32_t>(i);
            renumbered = true;
        }
    }
    if (renumbered) note("skin numbers did not match their places, renumbered");
    if (!models.front()->unlocked) {
        models.front()->unlocked = true;
        note("the first skin was locked, unlocked it");
    }

    const bool isElement = selectedModel && std::find(models.begin(), models.end(), selectedModel) != models.end();
    if (!isElement || !selectedModel->unlocked) {
        note(!selectedModel ? "no skin was selected"
             : !isElement   ? "the selected skin was not one of the catalogue's skins"
                            : "the selected skin was locked");
        ModelDataPtr pick = models.front();
        // A detached selection is matched by its number: a record numbered 3 selects skin 3 if
        // that one is unlocked, otherwise skin 0. A locked element finds itself by its number,
        // fails the test and also falls back to skin 0.
        if (selectedModel) {
            const int32_t number = selectedModel->modelNumber;
            if (number >= 0 && static_cast<size_t>(number) < models.size() && models[number]->unlocked)
                pick = models[number];
        }
        selectedModel = pick;
        note("selected \"" + pick->modelName + "\"");
    }
    return notes;
}

void ModelsController::save() { writeSaveFile(); }

void ModelsController::logNoFolderOnce() {
    if (noFolderLogged_) return;
    platform::log("Skin catalogue: no data folder; the catalogue is kept in memory and nothing is saved");
    noFolderLogged_ = true;
}

bool ModelsController::writeSaveFile() {
    const fs::path path = saveFilePath();
    if (path.empty()) {
        logNoFolderOnce();
        return false;
    }
    if (!engine().prefs().savesToDisk()) return false;  // said once at launch
    // loadFromFile() refuses a catalogue without skins, so writing one would only produce a file
    // that the next launch rejects.
    if (models.empty()) {
        platform::logWarning("Skin catalogue: the catalogue is empty; " + shown(path) + " was not written");
        return false;
    }
    return platform::writeFileAtomic(path, writeModelsFile(Models{models, selectedModel}, build::libraryName()));
}

// ---------------------------------------------------------------- queries and changes

ModelDataPtr ModelsController::getModelDataWithName(const std::string& modelName) {
    for (const ModelDataPtr& model : models)
        if (model && model->modelName == modelName) return model;
    // The blank record spares callers a null test. Being locked, it is ignored by
    // changeSelectedModel() without a warning.
    return std::make_shared<ModelData>();
}

void ModelsController::changeSelectedModel(const ModelDataPtr& model) {
    if (!model || !model->unlocked) return;
    // Identity decides here, not the name. A copy with equal contents is refused, because later
    // unlocks act on the list's own records and would miss the copy.
    if (std::find(models.begin(), models.end(), model) == models.end()) {
        platform::logWarning("Skin catalogue: \"" + model->modelName +
                             "\" is not one of the catalogue's skins; the selection is unchanged");
        return;
    }
    selectedModel = model;
    if (!inDevelopment) save();
}

ModelDataPtr ModelsController::unlockRandomModel() {
    const std::vector<ModelDataPtr> locked = getLockedModels();
    if (locked.empty()) return nullptr;
    // The pick is used directly as an index, so the upper bound has to be exclusive: three locked
    // skins allow 0, 1 or 2.
    const int pick = engine().random().range(0, static_cast<int>(locked.size()));
    ModelDataPtr model = locked[static_cast<size_t>(pick)];
    // The locked list holds the catalogue's own pointers, so setting the flag here changes the
    // catalogue itself.
    model->unlocked = true;
    selectedModel = model;
    if (!inDevelopment) save();
    return model;
}

bool ModelsController::isThereAModelToUnlock() const {
    return std::any_of(models.begin(), models.end(), [](const ModelDataPtr& m) { return m && !m->unlocked; });
}

std::vector<ModelDataPtr> ModelsController::getLockedModels() const {
    std::vector<ModelDataPtr> locked;
    for (const ModelDataPtr& model : models)
        if (model && !model->unlocked) locked.push_back(model);
    return locked;
}

const ModelSkinInfo* ModelsController::modelInfoAt(int32_t modelNumber) const {
    // A loaded catalogue may hold more skins than are configured now, so a number that is valid in
    // `models` can still have no entry here.
    if (modelNumber >= 0 && static_cast<size_t>(modelNumber) < modelsInfo.size())
        return &modelsInfo[static_cast<size_t>(modelNumber)];
    platform::logWarning("Skin catalogue: skin number " + std::to_string(modelNumber) + " has no configured skin (" +
                         std::to_string(modelsInfo.size()) + " configured)");
    return nullptr;
}

std::shared_ptr<const platform::Texture> ModelsController::selectedModelTexture() const {
    if (!selectedModel) return nullptr;
    const ModelSkinInfo* info = modelInfoAt(selectedModel->modelNumber);
    return info ? info->modelTexture : nullptr;
}

}  // namespace skins
