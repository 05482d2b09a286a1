#include "app/commands.hpp"

#include <iostream>

#include "platform/storage/data_files.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/storage/settings_store.hpp"
#include "scenes/demo_scene.hpp"

namespace app {

using namespace platform;

namespace {
constexpr float kFrameSeconds = 1.0f / 60.0f;

std::filesystem::path settingsFile(const std::filesystem::path& dataFolder) { return dataFolder / "settings.sqlite3"; }
}  // namespace

int runDemo(const Options& o) {
    EngineConfig config;
    config.dataFolder = resolveDataFolder(o.dataDir);
    config.seed = o.seed;
    Engine engine(config);
    scenes::registerDemoScene(engine);
    engine.scenes().loadNow("Demo");
    long frames = o.frames.value_or(o.seconds ? long(*o.seconds / kFrameSeconds + 0.5) : 180);
    for (long i = 0; i < frames && !engine.quitRequested(); ++i) engine.step(kFrameSeconds);
    log("Demo ended after " + std::to_string(frames) + " frames");
    return 0;
}

int runPrefs(const Options& o) {
    auto folder = resolveDataFolder(o.dataDir);
    std::unique_ptr<SettingsStore> store = SettingsStore::open(settingsFile(folder));
    const std::string sub = o.arguments.empty() ? "list" : o.arguments[0];
    auto print = [](const SettingsStore::Entry& e) {
        if (e.type == SettingsStore::Type::Int)
            std::cout << e.key << "\tint\t" << e.intValue << "\n";
        else
            std::cout << e.key << "\tstring\t" << e.stringValue << "\n";
    };
    if (sub == "list") {
        for (auto& e : store->entries()) print(e);
        return 0;
    }
    if (sub == "get" && o.arguments.size() == 2) {
        for (auto& e : store->entries())
            if (e.key == o.arguments[1]) {
                print(e);
                return 0;
            }
        std::cerr << "game: no key '" << o.arguments[1] << "' in the settings store\n";
        return 1;
    }
    std::cerr << "game: usage: game prefs list | game prefs get KEY\n";
    return 2;
}

int runCommand(const Options& o) {
    const std::string cmd = o.command.empty() ? "hop" : o.command;
    if (cmd == "demo") return runDemo(o);
    if (cmd == "prefs") return runPrefs(o);
    if (cmd == "save") return runSave(o);
    if (cmd == "hop") return runHop(o);
    if (cmd == "hazards") return runHazards(o);
    if (cmd == "runner" && !o.arguments.empty() && o.arguments[0] == "store") return runStore(o);
    if (cmd == "runner") return o.arguments.size() == 1 && o.arguments[0] == "balance" ? runRunnerBalance(o) : runRunner(o);
    std::cerr << "game: unknown command '" << cmd << "'\n\n" << usageText();
    return 2;
}

}  // namespace app
