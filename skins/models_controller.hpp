#pragma once
// The one live catalogue of ball skins: which exist, which are unlocked, which is selected.
// Kept across scene loads; persisted to "/modelsInfo.dat" in the data folder.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/rendering/texture.hpp"
#include "skins/model_data.hpp"

namespace skins {

// One configured skin (scene value).
struct ModelSkinInfo {
    std::string modelName;
    std::shared_ptr<const platform::Texture> modelTexture;
};

class ModelsController : public platform::Behaviour<ModelsController> {
public:
    static inline platform::Ref<ModelsController> instance;

    bool inDevelopment = false;
    std::vector<ModelSkinInfo> modelsInfo;
    ModelDataPtr selectedModel;
    std::vector<ModelDataPtr> models;

    // Becomes the live instance (kept across scene loads) unless another object already is;
    // a duplicate destroys its own object at the end of the frame and does nothing else.
    // The live instance then runs loadAtLaunch().
    void awake() override;

    // First element named exactly modelName; otherwise a new locked blank record outside the catalogue.
    ModelDataPtr getModelDataWithName(const std::string& modelName);
    // Selects an unlocked element of `models` and saves (unless inDevelopment); anything else is ignored.
    void changeSelectedModel(const ModelDataPtr& model);
    // Unlocks and selects a random locked skin and saves (unless inDevelopment).
    ModelDataPtr unlockRandomModel();  // nullptr when every skin is unlocked
    bool isThereAModelToUnlock() const;
    // The locked elements, in catalogue order.
    std::vector<ModelDataPtr> getLockedModels() const;
    // Loads the saved catalogue, or builds a fresh one (first launch, development mode, or a
    // missing or unreadable save file, which is kept beside as "modelsInfo.dat.corrupt").
    void loadAtLaunch();
    // Takes the catalogue from the save file; a missing file changes nothing, an unreadable one
    // is kept beside as "modelsInfo.dat.corrupt" (error line) and changes nothing.
    void load();
    // Rewrites the save file whole (atomically). Without a data folder, or while the settings store is
    // not the real one, nothing is saved (logged once).
    void save();

    // The configured skin at this catalogue number, or nullptr (warning) when the number is
    // outside `modelsInfo`. The ball and the shop read names and textures through this.
    const ModelSkinInfo* modelInfoAt(int32_t modelNumber) const;
    // The selected skin's configured texture; nullptr when nothing is selected or out of range.
    std::shared_ptr<const platform::Texture> selectedModelTexture() const;

    // "<data folder>/modelsInfo.dat"; empty when the engine has no data folder.
    std::filesystem::path saveFilePath() const;

private:
    enum class LoadOutcome { Loaded, NoFolder, Missing, Unreadable };
    struct LoadResult {
        LoadOutcome outcome = LoadOutcome::Missing;
        std::string reason;      // why the file was refused (Unreadable)
        std::string keptAs;      // where the refused file was moved ("" when it could not be moved)
    };

    LoadResult loadFromFile();
    // When the settings store is not the real one (it fell back to memory or is read-only): reads the
    // save file if it can and writes, moves or replaces no file, since the store cannot say what is owned.
    void loadForThisSessionOnly();
    void buildFreshCatalogue();
    // Repairs a loaded catalogue so the invariants hold; returns what was repaired ("" if nothing).
    std::string repairLoadedCatalogue();
    bool writeSaveFile();  // false when nothing was written
    void logNoFolderOnce();

    bool noFolderLogged_ = false;
};

}  // namespace skins
