/*
 * Picks the function that runs the named command and holds the short commands themselves: the
 * demo, which steps an engine without a window, and the listing of stored settings. Each returns
 * its exit code straight to the caller: 0 for success, 1 when the work fails and 2 for wrong
 * usage. Results of the settings command go to standard output and its complaints to standard
 * error, so its output can be piped.
 */
#include "app/commands.hpp"
#include "app/command_run.hpp"
#include "app/frame_loop.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <iostream>
#include <system_error>

#include "platform/storage/data_files.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/core/scenes.hpp"
#include "platform/storage/settings_store.hpp"
#include "scenes/demo_scene.hpp"

namespace app {

using namespace platform;

namespace {

std::filesystem::path settingsFile(const std::filesystem::path& dataFolder) { return dataFolder / "settings.sqlite3"; }
}  // namespace

uint64_t announceSeed(const Options& o) {
    // The seed is logged even when drawn at random, so that any run can be repeated.
    const uint64_t seed = o.seedGiven ? o.seed : nondeterministicSeed();
    const std::string n = std::to_string(seed);
    log("Random seed " + n + " (replay with --seed " + n + ")");
    return seed;
}

int runDemo(const Options& o) {
    EngineConfig config;
    config.seed = announceSeed(o);
    // The demo never opens a window: like every headless run it counts its launches in a
    // scratch folder unless --data-dir names one.
    Options headless = o;
    // Setting this on a copy makes RunDataFolder choose a scratch folder even where a display
    // exists.
    headless.headless = true;
    // Must stand before the engine: locals are destroyed in reverse, so the folder is removed only
    // after the engine is gone.
    const RunDataFolder data(headless);
    config.dataFolder = data.path();
    Engine engine(config);
    scenes::registerDemoScene(engine);
    engine.scenes().loadNow("Demo");
    // --frames wins over --seconds here; seconds are rounded to the nearest frame, and without
    // either the demo runs 180 frames, 3 seconds.
    long frames = o.frames.value_or(o.seconds ? long(*o.seconds / kFrameSeconds + 0.5) : 180);
    for (long i = 0; i < frames && !engine.quitRequested(); ++i) engine.step(kFrameSeconds);
    log("Demo ended after " + std::to_string(frames) + " frames");
    return 0;
}

// `game prefs`: prints the settings store of the data folder. It only looks: it never falls back to
// another folder and never creates, moves or changes a file.
int runPrefs(const Options& o) {
    const std::string sub = o.arguments.empty() ? "list" : o.arguments[0];
    // `list` takes nothing further and `get` exactly one key; `prefs list x` is refused.
    if (!((sub == "list" && o.arguments.size() <= 1) || (sub == "get" && o.arguments.size() == 2))) {
        std::cerr << "game: usage: game prefs list | game prefs get KEY\n";
        return 2;
    }
    const std::filesystem::path folder = namedDataFolder(o.dataDir);
    if (folder.empty()) {
        std::cerr << "game: no data folder (HOME is not set); give --data-dir DIR\n";
        return 1;
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        // Saved at once, since writing to the stream may change errno.
        const int error = errno;
        if (error == ENOENT)
            std::cerr << "game: data folder " << folder.string() << " does not exist\n";
        else
            std::cerr << "game: data folder " << folder.string() << " cannot be used ("
                      << std::generic_category().message(error) << ")\n";
        return 1;
    }
    if (!S_ISDIR(info.st_mode)) {
        std::cerr << "game: data folder " << folder.string() << " is not a folder\n";
        return 1;
    }

    const std::filesystem::path file = settingsFile(folder);
    std::unique_ptr<SettingsStore> store;
    // lstat does not follow links, so a dangling link counts as present and is reported as
    // unreadable below. Only a store that is truly absent is replaced by one in memory, which lets
    // list and get go on through the same code without creating a file.
    if (::lstat(file.c_str(), &info) != 0 && errno == ENOENT) {
        std::cerr << "game: no settings store in " << folder.string() << " yet\n";
        store = SettingsStore::inMemory();
    } else {
        std::string error;
        store = SettingsStore::openForReading(file, error);
        if (!store) {
            std::cerr << "game: cannot read the settings store " << file.string() << ": " << error << "\n";
            return 1;
        }
    }

    // One line an entry, with key, type and value separated by tabs.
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
    for (auto& e : store->entries())
        if (e.key == o.arguments[1]) {
            print(e);
            return 0;
        }
    // Reached only by `get`, when no entry has exactly this key.
    std::cerr << "game: no key '" << o.arguments[1] << "' in the settings store\n";
    return 1;
}

// Without a command name the game itself, `hop`, is run.
int runCommand(const Options& o) {
    const std::string cmd = o.command.empty() ? "hop" : o.command;
    if (cmd == "demo") return runDemo(o);
    if (cmd == "prefs") return runPrefs(o);
    if (cmd == "save") return runSave(o);
    if (cmd == "hop") return runHop(o);
    if (cmd == "kit") return runKit(o);
    if (cmd == "challenge-server") return runChallengeServer(o);
    if (cmd == "hazards") return runHazards(o);
    // Must come before the plain `runner` test, which would otherwise take `runner store` as well.
    // Further arguments are allowed here, whereas `runner balance` counts only when it stands
    // alone: with anything after it, runRunner gets the call.
    if (cmd == "runner" && !o.arguments.empty() && o.arguments[0] == "store") return runStore(o);
    if (cmd == "runner") return o.arguments.size() == 1 && o.arguments[0] == "balance" ? runRunnerBalance(o) : runRunner(o);
    std::cerr << "game: unknown command '" << cmd << "'\n\n" << usageText();
    return 2;
}

}  // namespace app
