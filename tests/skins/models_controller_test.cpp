/*
 * Runs the skin catalogue through simulated app launches and checks what it keeps in memory, on
 * disk and in the log. A launch destroys the engine, clears the static catalogue instance and
 * opens a new engine on the same folder, so only the settings store and the save file carry over.
 * The catalogue is then added and stepped one frame, in which it loads, repairs or creates its
 * data. The saved-before flag in the settings and the state of the file together decide which of
 * these happens. Many tests damage one of the two between launches and then compare bytes, inodes,
 * side files and log counts.
 */
#include "skins/models_controller.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/build_settings.hpp"
#include "platform/storage/data_files.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/storage/settings_store.hpp"
#include "skins/models_file_format.hpp"
#include "skins/skin_textures.hpp"

namespace skins {
namespace {

namespace fs = std::filesystem;
using platform::LogCapture;
using platform::LogLevel;

constexpr float kFrame = 1.0f / 60.0f;

// Builds skins for save files written by hand; the number, name and lock are taken as given, so
// broken ones can be made too.
ModelDataPtr model(int32_t number, std::string name, bool unlocked) {
    return std::make_shared<ModelData>(ModelData{number, std::move(name), unlocked});
}

// The file's inode: a rewrite (temporary file renamed over it) gives a new one.
ino_t inodeOf(const fs::path& file) {
    struct stat st {};
    // Gives 0 for a missing file, so two equal results prove there was no rewrite only if the file
    // existed.
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Each test is one or more "app runs" on a private data folder: an engine per run, the
// settings store and the save file carried over on disk.
class ModelsControllerTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel test processes apart, and the counter keeps tests within
        // one process apart.
        static std::atomic<int> counter{0};
        dir_ = fs::temp_directory_path() /
               ("cubehop-models-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dir_);
        ModelsController::instance.reset();
        launch();
    }
    void TearDown() override {
        // The engine goes before the folder, since its settings store works on files in there. The
        // error code variant of the removal keeps a failed cleanup from throwing.
        engine_.reset();
        ModelsController::instance.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Ends the current run (if any) and starts a new one on the same folder.
    void launch() {
        // The old engine must be gone before the new one opens the same folder, or two settings
        // stores would work on one file.
        engine_.reset();
        ModelsController::instance.reset();  // a new process starts without a catalogue
        engine_ = std::make_unique<platform::Engine>(platform::EngineConfig{dir_});
    }

    // A catalogue object configured with these skins, through its creation frame.
    ModelsController& addCatalogue(const std::vector<std::string>& names, bool inDevelopment = false) {
        // The fields are filled in before the step, because the catalogue reads them in its first
        // frame. The reference returned is valid until the next launch.
        platform::GameObject& object = engine_->createObject("Models Controller");
        auto& catalogue = object.addComponent<ModelsController>();
        catalogue.inDevelopment = inDevelopment;
        for (const std::string& name : names) catalogue.modelsInfo.push_back({name, skinTexture(name)});
        engine_->step(kFrame);
        return catalogue;
    }

    // Starts over: empty folder, first launch.
    void freshFolder() {
        // Also removes the side files that earlier cases left, which would otherwise change the
        // names or the checks of the next case.
        engine_.reset();
        fs::remove_all(dir_);
        launch();
    }

    fs::path file() const { return dir_ / "modelsInfo.dat"; }
    // A missing file reads as an empty string, the same as an empty one.
    std::string fileBytes() const { return platform::readFileBytes(file()).value_or(""); }
    std::optional<ModelsFile> savedFile() const {
        // Reads through the real file reader, so a damaged file fails the test with the reader's
        // own message. Callers still check the result before using it.
        auto result = readModelsFile(fileBytes());
        EXPECT_TRUE(result.file) << result.error;
        return result.file;
    }
    std::string flag() const { return engine_->prefs().getString("ModelsHaveBeenSavedBefore"); }

    // The catalogue's invariants: numbered by place, first skin unlocked, selection an unlocked element.
    static void expectSound(const ModelsController& c) {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_FALSE(c.models.empty());
        for (size_t i = 0; i < c.models.size(); ++i) EXPECT_EQ(c.models[i]->modelNumber, static_cast<int32_t>(i));
        EXPECT_TRUE(c.models[0]->unlocked);
        ASSERT_TRUE(c.selectedModel);
        EXPECT_TRUE(c.selectedModel->unlocked);
        // Compares pointers: the selection has to be the very element in the list, as an equal
        // copy would miss later changes to it.
        EXPECT_NE(std::find(c.models.begin(), c.models.end(), c.selectedModel), c.models.end());
    }

    const std::vector<std::string> three_{"Classic", "Candy Stripes", "Polka Dots"};
    fs::path dir_;
    std::unique_ptr<platform::Engine> engine_;
};

TEST_F(ModelsControllerTest, FirstLaunchSavesFreshCatalogueWithFirstSkinSelected) {
    ModelsController& c = addCatalogue(three_);

    EXPECT_EQ(ModelsController::instance.get(), &c);
    // Marked persistent, so it outlives the scene it was created in.
    EXPECT_TRUE(c.gameObject().persistent());
    ASSERT_EQ(c.models.size(), 3u);
    EXPECT_TRUE(c.models[0]->unlocked);
    EXPECT_FALSE(c.models[1]->unlocked);
    EXPECT_FALSE(c.models[2]->unlocked);
    EXPECT_EQ(c.models[2]->modelName, "Polka Dots");
    EXPECT_EQ(c.selectedModel, c.models[0]);
    expectSound(c);
    EXPECT_EQ(flag(), "Yes");

    auto saved = savedFile();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->libraryName, build::libraryName());
    ASSERT_EQ(saved->models.models.size(), 3u);
    // The reader restores the selection as a pointer to the list's own element, so identity
    // survives the trip through the file.
    EXPECT_EQ(saved->models.selectedModel, saved->models.models[0]);
    EXPECT_FALSE(saved->models.models[1]->unlocked);
}

TEST_F(ModelsControllerTest, LaterLaunchLoadsTheFileAndIgnoresSkinsAddedToTheList) {
    addCatalogue(three_).models[2]->unlocked = true;  // in memory only until the next save
    // Selecting saves the whole catalogue, which also puts the unlock above on disk. The unlock
    // has to come first, since a locked skin would be refused.
    ModelsController::instance->changeSelectedModel(ModelsController::instance->models[2]);

    launch();
    ModelsController& c = addCatalogue({"Classic", "Candy Stripes", "Polka Dots", "Checkers"});

    ASSERT_EQ(c.models.size(), 3u);  // the file wins over the scene's list
    EXPECT_EQ(c.selectedModel.get(), c.models[2].get());  // one object, not a copy
    EXPECT_TRUE(c.models[2]->unlocked);
    EXPECT_FALSE(c.models[1]->unlocked);
    EXPECT_EQ(c.selectedModelTexture(), skinTexture("Polka Dots"));
    expectSound(c);
}

TEST_F(ModelsControllerTest, UnlockRandomModelUnlocksSelectsAndSavesUntilNoneIsLeft) {
    ModelsController& c = addCatalogue(three_);
    // Two skins are locked, so either may come out; the test then asks which one is left and needs
    // no fixed random seed.
    ModelDataPtr first = c.unlockRandomModel();
    ASSERT_TRUE(first);
    ModelDataPtr last = c.getLockedModels().at(0);

    EXPECT_EQ(c.unlockRandomModel(), last);  // one locked skin: always that one
    EXPECT_TRUE(last->unlocked);
    EXPECT_EQ(c.selectedModel, last);
    EXPECT_FALSE(c.isThereAModelToUnlock());
    auto saved = savedFile();
    ASSERT_TRUE(saved);
    // Compared by number, because the saved catalogue consists of new objects.
    EXPECT_EQ(saved->models.selectedModel->modelNumber, last->modelNumber);
    EXPECT_TRUE(std::all_of(saved->models.models.begin(), saved->models.models.end(),
                            [](const ModelDataPtr& m) { return m->unlocked; }));

    // Equal bytes alone would not reveal a rewrite with the same contents; the inode would change.
    const std::string bytes = fileBytes();
    const ino_t inode = inodeOf(file());
    // With nothing left to unlock the call returns null, keeps the selection and does not save.
    EXPECT_EQ(c.unlockRandomModel(), nullptr);
    EXPECT_EQ(c.selectedModel, last);
    EXPECT_EQ(inodeOf(file()), inode);  // not rewritten
    EXPECT_EQ(fileBytes(), bytes);
}

TEST_F(ModelsControllerTest, LockedOrUnknownSkinsCannotBeSelected) {
    ModelsController& c = addCatalogue(three_);
    const std::string bytes = fileBytes();
    const ino_t inode = inodeOf(file());

    c.changeSelectedModel(c.models[1]);  // locked
    // An unknown name gives a blank, locked skin and not null, so callers can read it without a
    // check. It is not part of the catalogue.
    ModelDataPtr blank = c.getModelDataWithName("candy stripes");  // names are case-sensitive
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->modelNumber, 0);
    EXPECT_EQ(blank->modelName, "");
    EXPECT_FALSE(blank->unlocked);
    EXPECT_EQ(std::find(c.models.begin(), c.models.end(), blank), c.models.end());
    // The blank's number 0 is also the first skin's number, yet it must be refused and must not be
    // added to the list.
    c.changeSelectedModel(blank);
    c.changeSelectedModel(nullptr);

    EXPECT_EQ(c.selectedModel, c.models[0]);
    EXPECT_EQ(c.models.size(), 3u);
    EXPECT_EQ(inodeOf(file()), inode);
    EXPECT_EQ(fileBytes(), bytes);
    EXPECT_EQ(c.getModelDataWithName("Candy Stripes"), c.models[1]);
}

TEST_F(ModelsControllerTest, DevelopmentModeSavesNothingAndSwitchingItOffStartsFresh) {
    ModelsController& dev = addCatalogue(three_, /*inDevelopment=*/true);
    // Development mode treats every skin as unlocked, so the last one can be selected at once.
    EXPECT_FALSE(dev.isThereAModelToUnlock());
    dev.changeSelectedModel(dev.models[2]);
    EXPECT_EQ(dev.selectedModel, dev.models[2]);
    EXPECT_FALSE(fs::exists(file()));
    // The flag says no catalogue was saved, which makes the next normal launch start fresh.
    EXPECT_EQ(flag(), "No");

    launch();
    ModelsController& c = addCatalogue(three_);
    EXPECT_EQ(flag(), "Yes");
    // Nothing unlocked during development carries over: two of three skins are locked again.
    EXPECT_EQ(c.getLockedModels().size(), 2u);
    EXPECT_EQ(c.selectedModel, c.models[0]);
    auto saved = savedFile();
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->models.models[2]->unlocked);
}

TEST_F(ModelsControllerTest, FreshCatalogueOverAnExistingFileKeepsTheOldFile) {
    // The unlock makes the old file differ from a fresh catalogue, so the backup can be recognised
    // by its bytes.
    addCatalogue(three_).unlockRandomModel();
    const std::string owned = fileBytes();
    // This removes the flag too, so the next launch takes itself for the first one although a file
    // exists.
    engine_->prefs().deleteAll();  // settings lost, the skin file still there

    launch();
    LogCapture logs;
    ModelsController& c = addCatalogue(three_);
    EXPECT_EQ(c.getLockedModels().size(), 2u);  // fresh, as on a first launch
    EXPECT_EQ(platform::readFileBytes(dir_ / "modelsInfo.dat.bak"), owned);
    EXPECT_EQ(logs.count(LogLevel::Warning), 1u);
    EXPECT_EQ(flag(), "Yes");
}

// A save file that cannot be used while the flag says one was saved: the bad file is kept
// beside, one error line is logged, and a fresh catalogue is saved in its place.
TEST_F(ModelsControllerTest, UnusableSaveFileIsKeptAsideAndReplacedByFreshCatalogue) {
    // Well-formed contents, so the truncated case is the true first half of a real file and not
    // just noise.
    const std::string good = writeModelsFile(
        Models{{model(0, "Classic", true), model(1, "Candy Stripes", true)}, nullptr}, build::libraryName());
    struct Case {
        const char* what;
        std::optional<std::string> bytes;  // nullopt: the file is missing
    };
    const std::vector<Case> cases{
        {"garbage", std::string("this is not a catalogue at all\x01\x02")},
        {"truncated", good.substr(0, good.size() / 2)},
        {"empty file", std::string()},
        {"empty catalogue", writeModelsFile(Models{}, build::libraryName())},
        {"missing", std::nullopt},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        freshFolder();
        // Leaves one skin locked, so the two locked skins counted later can only come from a fresh
        // catalogue. It also sets the flag that makes the next launch expect a file.
        addCatalogue(three_).unlockRandomModel();
        fs::remove(file());
        if (tc.bytes) {
            ASSERT_TRUE(platform::writeFileAtomic(file(), *tc.bytes));
        }

        launch();
        LogCapture logs;
        ModelsController& c = addCatalogue(three_);

        EXPECT_EQ(logs.count(LogLevel::Error), 1u);
        const fs::path kept = dir_ / "modelsInfo.dat.corrupt";
        // The bad file is kept byte for byte, even when empty; a missing one leaves nothing to
        // keep.
        if (tc.bytes)
            EXPECT_EQ(platform::readFileBytes(kept), tc.bytes);
        else
            EXPECT_FALSE(fs::exists(kept));
        ASSERT_EQ(c.models.size(), 3u);
        EXPECT_EQ(c.selectedModel, c.models[0]);
        EXPECT_EQ(c.getLockedModels().size(), 2u);
        expectSound(c);
        auto saved = savedFile();
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->models.models.size(), 3u);
        EXPECT_EQ(flag(), "Yes");
    }
}

TEST_F(ModelsControllerTest, SaveFileLargerThanMemoryIsKeptAsideAndTheGameGoesOn) {
    addCatalogue(three_);
    // Far beyond the reader's limit, so the size has to be checked before the contents are read
    // into memory.
    fs::resize_file(file(), std::uintmax_t{1} << 40);  // sparse: 1 TiB that takes no disk

    launch();
    LogCapture logs;
    ModelsController& c = addCatalogue(three_);

    EXPECT_EQ(logs.count(LogLevel::Error), 1u);
    // The message names the limit, which tells this refusal apart from an ordinary damaged file.
    EXPECT_NE(logs.records().back().text.find("larger than " + std::to_string(kMaxModelsFileBytes) + " bytes"),
              std::string::npos)
        << logs.records().back().text;
    // The full length shows that the file was put aside whole and not cut to the limit.
    EXPECT_EQ(fs::file_size(dir_ / "modelsInfo.dat.corrupt"), std::uintmax_t{1} << 40);
    ASSERT_EQ(c.models.size(), 3u);
    expectSound(c);
    EXPECT_TRUE(savedFile());
}

// When the settings store is not the real one (it fell back to memory), the flag that says a
// catalogue was saved is missing: the session reads the save file and writes no file at all.
TEST_F(ModelsControllerTest, ASessionWithoutTheRealSettingsStoreWritesNoFile) {
    struct Case {
        const char* what;
        bool garbage;  // the save file cannot be read
    };
    for (const Case tc : {Case{"readable save file", false}, Case{"unreadable save file", true}}) {
        SCOPED_TRACE(tc.what);
        freshFolder();
        ModelsController& first = addCatalogue(three_);
        // A selection other than the default shows later whether the session really read the file.
        first.models[2]->unlocked = true;
        first.changeSelectedModel(first.models[2]);
        if (tc.garbage) {
            ASSERT_TRUE(platform::writeFileAtomic(file(), "not a catalogue"));
        }
        engine_.reset();
        // SQLite may keep a write-ahead log and a shared-memory file beside the database; all
        // three go, so that a folder can take the database's name.
        for (const char* side : {"", "-wal", "-shm"}) fs::remove(dir_ / ("settings.sqlite3" + std::string(side)));
        fs::create_directory(dir_ / "settings.sqlite3");  // cannot be opened: this run's store is in memory
        // Taken after any damage was done, so the comparison below covers the unreadable file as
        // well.
        const std::string owned = fileBytes();
        const ino_t inode = inodeOf(file());

        launch();
        // Without this the test could pass on a store that works normally and prove nothing.
        ASSERT_FALSE(engine_->prefs().savesToDisk());
        ModelsController& c = addCatalogue(three_);
        expectSound(c);
        // The readable file gives back skin 2; the unreadable one leads to a fresh catalogue with
        // the first skin selected.
        EXPECT_EQ(c.selectedModel, c.models[tc.garbage ? 0 : 2]);
        // In a normal session both calls would save; here they may change memory only.
        c.unlockRandomModel();
        c.changeSelectedModel(c.models[0]);
        engine_->step(kFrame);

        EXPECT_EQ(fileBytes(), owned);
        EXPECT_EQ(inodeOf(file()), inode);
        // Neither the missing flag nor the unreadable file may lead to a backup, since that would
        // also touch the folder.
        EXPECT_FALSE(fs::exists(dir_ / "modelsInfo.dat.bak"));
        EXPECT_FALSE(fs::exists(dir_ / "modelsInfo.dat.corrupt"));
        engine_.reset();
        fs::remove(dir_ / "settings.sqlite3");
    }
}

TEST_F(ModelsControllerTest, EarlierCorruptFileIsNotOverwritten) {
    addCatalogue(three_);
    ASSERT_TRUE(platform::writeFileAtomic(dir_ / "modelsInfo.dat.corrupt", "first"));
    ASSERT_TRUE(platform::writeFileAtomic(file(), "second"));

    launch();
    LogCapture logs;
    addCatalogue(three_);
    EXPECT_EQ(logs.count(LogLevel::Error), 1u);
    EXPECT_EQ(platform::readFileBytes(dir_ / "modelsInfo.dat.corrupt"), "first");
    // The plain name is taken, so the newer bad file gets a numbered one and both stay available.
    EXPECT_EQ(platform::readFileBytes(dir_ / "modelsInfo.dat.corrupt.1"), "second");
}

// A readable file whose contents break the catalogue's rules is repaired (one warning),
// keeps every unlocked skin, and is saved back repaired.
TEST_F(ModelsControllerTest, LoadedCatalogueIsRepairedWithoutLosingUnlockedSkins) {
    struct Case {
        const char* what;
        Models file;
        int expectSelected;
        std::vector<bool> expectUnlocked;
    };
    // Selects by place, or nothing for -1. The skins are shared pointers, so the selection is the
    // list's own element; the cases that need a separate object set it themselves.
    auto make = [](std::vector<ModelDataPtr> m, int selected) {
        Models out{m, nullptr};
        if (selected >= 0) out.selectedModel = m[static_cast<size_t>(selected)];
        return out;
    };
    std::vector<Case> cases;
    {
        Models m = make({model(0, "Classic", true), model(1, "Candy Stripes", true), model(2, "Polka Dots", false)}, -1);
        m.selectedModel = model(1, "Candy Stripes", true);  // a copy, not the element
        cases.push_back({"selection is a separate object", m, 1, {true, true, false}});
    }
    {
        Models m = make({model(0, "Classic", true), model(1, "Candy Stripes", false), model(2, "Polka Dots", false)}, -1);
        // The copy claims to be unlocked, but the list's element decides, so the selection falls
        // back to the first skin.
        m.selectedModel = model(1, "Candy Stripes", true);  // its element is locked
        cases.push_back({"separate selection of a locked skin", m, 0, {true, false, false}});
    }
    cases.push_back({"nothing selected",
                     make({model(0, "Classic", true), model(1, "Candy Stripes", true), model(2, "Polka Dots", false)}, -1),
                     0, {true, true, false}});
    cases.push_back({"selected skin is locked",
                     make({model(0, "Classic", true), model(1, "Candy Stripes", false), model(2, "Polka Dots", true)}, 1),
                     0, {true, false, true}});
    // Numbers are rewritten from the places 0, 1 and 2. The selection points at the third element,
    // so it stays there despite the number -1.
    cases.push_back({"numbers do not match places",
                     make({model(4, "Classic", true), model(4, "Candy Stripes", false), model(-1, "Polka Dots", true)}, 2),
                     2, {true, false, true}});
    // The first skin is unlocked as a repair, while the valid selection of the second is kept.
    cases.push_back({"first skin locked",
                     make({model(0, "Classic", false), model(1, "Candy Stripes", true), model(2, "Polka Dots", false)}, 1),
                     1, {true, true, false}});

    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        freshFolder();
        // This first run sets the saved-before flag; without it the next launch would ignore the
        // prepared file and start fresh.
        addCatalogue(three_);
        ASSERT_TRUE(platform::writeFileAtomic(file(), writeModelsFile(tc.file, build::libraryName())));

        launch();
        LogCapture logs;
        ModelsController& c = addCatalogue(three_);

        // One warning per load, however many repairs the file needed.
        EXPECT_EQ(logs.count(LogLevel::Warning), 1u);
        EXPECT_EQ(logs.count(LogLevel::Error), 0u);
        expectSound(c);
        ASSERT_EQ(c.models.size(), 3u);
        EXPECT_EQ(c.selectedModel, c.models[static_cast<size_t>(tc.expectSelected)]);
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(c.models[i]->unlocked, tc.expectUnlocked[i]) << i;
        auto saved = savedFile();
        ASSERT_TRUE(saved);
        // The file is read again to show that the repair reached the disk and not only memory.
        EXPECT_EQ(saved->models.selectedModel, saved->models.models[static_cast<size_t>(tc.expectSelected)]);
        EXPECT_EQ(saved->models.models[2]->modelNumber, 2);
    }
}

TEST_F(ModelsControllerTest, DuplicateCatalogueIsDestroyedAndTheInstanceSurvivesSceneLoads) {
    ModelsController& live = addCatalogue(three_);
    live.unlockRandomModel();
    engine_->scenes().add("Shop", [](platform::Engine& e) {
        e.createObject("Second Models Controller").addComponent<ModelsController>().modelsInfo = {{"Other", nullptr}};
    });
    engine_->scenes().loadNow("Shop");
    platform::GameObject* duplicate = engine_->find("Second Models Controller");
    ASSERT_NE(duplicate, &live.gameObject());
    // The reference turns false once its object is destroyed, whereas the raw pointer could no
    // longer be used for the check.
    platform::Ref<platform::GameObject> duplicateRef(duplicate);
    // The duplicate must not touch the shared save file, not even one it could not read.
    ASSERT_TRUE(platform::writeFileAtomic(file(), "not a catalogue"));
    const ino_t inode = inodeOf(file());

    LogCapture logs;
    // The duplicate has its first frame here, finds a live instance and removes itself.
    engine_->step(kFrame);

    EXPECT_FALSE(duplicateRef);
    EXPECT_EQ(ModelsController::instance.get(), &live);
    EXPECT_EQ(live.models.size(), 3u);
    EXPECT_EQ(live.getLockedModels().size(), 1u);
    // Even a log line would show that the duplicate had tried to load the file.
    EXPECT_TRUE(logs.records().empty());
    EXPECT_EQ(inodeOf(file()), inode);
    EXPECT_EQ(fileBytes(), "not a catalogue");
    EXPECT_FALSE(fs::exists(dir_ / "modelsInfo.dat.corrupt"));
}

TEST_F(ModelsControllerTest, WithoutDataFolderTheCatalogueLivesInMemory) {
    engine_.reset();
    engine_ = std::make_unique<platform::Engine>();  // no data folder
    LogCapture logs;
    ModelsController& c = addCatalogue(three_);
    c.unlockRandomModel();
    c.changeSelectedModel(c.models[0]);

    // The first skin and one random skin are unlocked, which leaves one of three.
    EXPECT_EQ(c.getLockedModels().size(), 1u);
    EXPECT_EQ(c.selectedModel, c.models[0]);
    // The missing folder is reported once, although the start, the unlock and the selection would
    // each have saved.
    EXPECT_EQ(logs.count(LogLevel::Info), 1u);
    EXPECT_EQ(logs.count(LogLevel::Warning), 0u);
    EXPECT_EQ(logs.count(LogLevel::Error), 0u);
}

TEST_F(ModelsControllerTest, SkinNumbersOutsideTheConfiguredListGiveNoTexture) {
    ModelsController& c = addCatalogue(three_);
    // The catalogue still has three skins while the configured list has two, so number 2 is a
    // valid skin without a picture.
    c.modelsInfo.pop_back();  // a skin removed from the scene after the first save
    c.models[2]->unlocked = true;
    c.changeSelectedModel(c.models[2]);

    LogCapture logs;
    EXPECT_EQ(c.modelInfoAt(2), nullptr);
    EXPECT_EQ(c.modelInfoAt(-1), nullptr);
    EXPECT_EQ(c.selectedModelTexture(), nullptr);
    // One warning for each failed lookup: 2, -1, and the selected skin's texture, which looks up 2
    // again.
    EXPECT_EQ(logs.count(LogLevel::Warning), 3u);
    ASSERT_NE(c.modelInfoAt(1), nullptr);
    EXPECT_EQ(c.modelInfoAt(1)->modelName, "Candy Stripes");
}

}  // namespace
}  // namespace skins
