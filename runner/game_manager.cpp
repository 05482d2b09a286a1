/*
 * Keeps one live GameManager and seeds the settings store on the first launch. awake settles the
 * instance slot before start writes the defaults, and the ownership writes reach their keys
 * through buyableCheck, which looks them up in a constant table.
 */
#include "runner/game_manager.hpp"

#include <array>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/settings_store.hpp"

namespace runner {

namespace {

// The entries come from the shared number list in order, so index n holds cannon n; kCannonCount
// must match that list's length, 111.
constexpr std::array<const StoredInt*, GameManager::kCannonCount> kBuyableChecks = {
#define RUNNER_BUYABLE_ENTRY(N) &GameManager::Buyable_##N##_Check,
    RUNNER_CANNON_NUMBERS(RUNNER_BUYABLE_ENTRY)
#undef RUNNER_BUYABLE_ENTRY
};

}  // namespace

const StoredInt* GameManager::buyableCheck(int n) {
    if (n < 0 || n >= kCannonCount) {
        platform::logWarning("No cannon number " + std::to_string(n) + " (cannons are 0 to " +
                             std::to_string(kCannonCount - 1) + ")");
        return nullptr;
    }
    return kBuyableChecks[static_cast<size_t>(n)];
}

void GameManager::awake() { MakeSingleton(); }

void GameManager::start() {
    WriteFirstLaunchDefaults();
}

void GameManager::MakeSingleton() {
    GameManager* live = instance.get();
    if (live && live != this) {
        engine().destroy(&gameObject());
        return;
    }
    instance = this;
}

void GameManager::WriteFirstLaunchDefaults() {
    if (!platform::Engine::hasCurrent()) {
        platform::logWarning("No engine is running: first-launch defaults not written");
        return;
    }
    platform::SettingsStore& prefs = platform::Engine::current().prefs();
    // Only the key's presence counts, since its stored value is 0 too; without this return each
    // launch would wipe the coins.
    if (prefs.hasKey(kHasPlayedBefore)) return;
    prefs.setInt(kHasPlayedBefore, 0);
    CoinCount = 0;
    Buyable_0_Check = 1;
    for (int n = 1; n < kCannonCount; ++n) *buyableCheck(n) = 0;
}

void GameManager::ResetValues() { engine().prefs().deleteAll(); }

}  // namespace runner
