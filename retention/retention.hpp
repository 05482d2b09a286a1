#pragma once
// The kit object: the configuration singleton of the retention kit. It holds every setting
// (KitSettings), switches the optional services on, survives scene changes and follows the
// canvas of the active scene, under which the kit shows its panels.
//
// Child positions of the kit object that are switched from the settings (they start inactive):
//   0 daily rewards, 1 player level, 5 achievements, 6 daily challenges, 8 characters, 9 collectibles;
//   2, the currency manager, runs unless its section was refused.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "retention/settings.hpp"

namespace retention {

class Retention : public platform::Behaviour<Retention>, public KitSettings {
public:
    static inline platform::Ref<Retention> instance;

    // The canvas object of the active scene (parent of toasts and purchase panels), or empty.
    platform::Ref<platform::GameObject> canvas;
    // When set, the settings are read from this JSON file when the kit object is created; a
    // file that cannot be read leaves the game without the kit (one error line), a bad field
    // switches off only the service of its section (one error line each).
    std::filesystem::path configFile;

    void awake() override;

    // The first canvas of the running scene, or empty.
    static platform::Ref<platform::GameObject> findCanvas();

private:
    void switchChildren();
    std::vector<std::string> servicesOff_;  // sections a bad field switched off
};

// Clears the class-wide state of every kit service (the singletons and their listeners), as
// a new process starts without it. For tests and tools that run the kit more than once.
void resetKitStatics();

}  // namespace retention
