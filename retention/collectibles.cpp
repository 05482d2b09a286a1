/*
 * Counts game actions and unlocks a collectible when the count reaches an interval. On awake the
 * kit's list is split into locked and unlocked ids by means of the saved list. UnlockAction does
 * the counting, chooses a locked id and hands it to UnlockCollectible, which updates both lists,
 * saves and tells the listeners. UnlockCollectible can also be called directly, and then leaves
 * the count as it is. Count and interval are kept in the settings store, not in the statics, so
 * resetStatics does not touch them.
 */
#include "retention/collectibles.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/storage/settings_store.hpp"
#include "retention/constants.hpp"
#include "retention/kit_files.hpp"
#include "retention/retention.hpp"

namespace retention {

using namespace platform;

namespace {
Collectibles* live() {
    Collectibles* c = Collectibles::instance.get();
    if (!c) logError("Collectibles is not available in inspector!");
    return c;
}
bool contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}
}  // namespace

void Collectibles::resetStatics() {
    instance.reset();
    collectibles.clear();
    collectibleDict.clear();
    lockedCollectibles.clear();
    unlockedCollectibles.clear();
    // Listeners go as well, so they must be added again after a reset.
    OnCollectibleUnlock.clear();
}

void Collectibles::awake() {
    instance = Ref<Collectibles>(this);
    Retention* kit = retention.get();
    collectibles = kit ? kit->collectibles.collectibels : std::vector<CollectiblePtr>{};
    collectibleDict.clear();
    lockedCollectibles.clear();
    unlockedCollectibles = readIdList(Constants::UNLOCKED_COLLECTIBLES());
    for (size_t i = 0; i < collectibles.size(); ++i) {
        const CollectiblePtr& c = collectibles[i];
        c->index = int(i);
        collectibleDict[c->id] = c;
        // A configured unlocked flag adds an id only while the list is empty, so at most one
        // collectible is added this way, the first one flagged.
        if (c->unlocked && unlockedCollectibles.empty()) {
            unlockedCollectibles.push_back(c->id);
            writeIdList(Constants::UNLOCKED_COLLECTIBLES(), unlockedCollectibles);
        }
        // The locked list keeps the configured order, and unlocking in sequence relies on this by
        // taking its first entry.
        if (contains(unlockedCollectibles, c->id))
            c->unlocked = true;
        else
            lockedCollectibles.push_back(c->id);
    }
}

// Needs a live instance: a listener added before awake is dropped, with an error logged.
void Collectibles::AddOnCollectibleUnlockListener(std::function<void(const std::string&)> listener) {
    if (!live()) return;
    OnCollectibleUnlock.add(std::move(listener));
}

int Collectibles::drawInterval() const {
    const Retention* kit = retention.get();
    if (!kit) return 0;
    const auto& s = kit->collectibles;
    if (!s.random) return s.minInterval;
    // The upper end of range is not included, hence the + 1: limits 3 and 5 can give 3, 4 or 5. A
    // maximum below the minimum is raised to it, so 4 and 2 always give 4.
    return engine().random().range(s.minInterval, std::max(s.minInterval, s.maxInterval) + 1);
}

void Collectibles::UnlockAction(const std::string& action) {
    Collectibles* self = live();
    if (!self) return;
    if (lockedCollectibles.empty()) {
        log("All Collectibles Unlocked!");
        return;
    }
    const Retention* kit = self->retention.get();
    // Actions switched off in the settings return before the count is touched. An action with some
    // other name passes and is counted, and without a kit nothing is filtered.
    if (kit) {
        const auto& s = kit->collectibles;
        if ((action == LevelUp && !s.levelUp) || (action == AchievementUnlock && !s.achievementUnlock) ||
            (action == DailyChallenge && !s.challengeComplete))
            return;
    }
    SettingsStore& prefs = self->engine().prefs();
    const int count = prefs.getInt(Constants::COLLECTIBLE_COUNT, 0);
    int interval = prefs.getInt(Constants::COLLECTIBLE_INTERVAL, 0);
    // Zero stands for an interval not drawn yet. If the draw itself gives 0, as it does without a
    // kit, the test below lets every action unlock something.
    if (interval == 0) {
        interval = self->drawInterval();
        prefs.setInt(Constants::COLLECTIBLE_INTERVAL, interval);
    }
    prefs.setInt(Constants::COLLECTIBLE_COUNT, count + 1);
    // With an interval of 3, the first two actions store counts 1 and 2 and stop here; the third
    // makes 3 and goes on to unlock.
    if (count + 1 < interval) return;
    const bool inOrder = !kit || kit->collectibles.unlockSequence == ARRAY_SEQ;
    // The locked list was found not empty above, so index 0 exists and the random range holds at
    // least one value.
    const size_t pick =
        inOrder ? 0 : size_t(self->engine().random().range(0, int(lockedCollectibles.size())));
    const std::string chosen = lockedCollectibles[pick];  // a copy: unlocking removes it from the list
    UnlockCollectible(chosen);
    // Each unlock starts a new round with a newly drawn interval and a count of zero.
    prefs.setInt(Constants::COLLECTIBLE_INTERVAL, self->drawInterval());
    prefs.setInt(Constants::COLLECTIBLE_COUNT, 0);
}

void Collectibles::UnlockCollectible(const std::string& collectibleId) {
    if (!live()) return;
    auto it = collectibleDict.find(collectibleId);
    if (it == collectibleDict.end()) {
        logError("Key Not Found!");
        return;
    }
    // Either sign of an earlier unlock is enough to stop, so a repeated call neither saves the id
    // twice nor calls the listeners again.
    if (it->second->unlocked || contains(unlockedCollectibles, collectibleId)) {
        log("Already Unlocked!");
        return;
    }
    log("Collectible Unlocked: " + collectibleId);
    it->second->unlocked = true;
    unlockedCollectibles.push_back(collectibleId);
    // Removes the id while the others keep their order, which unlocking in sequence needs.
    lockedCollectibles.erase(std::remove(lockedCollectibles.begin(), lockedCollectibles.end(), collectibleId),
                             lockedCollectibles.end());
    writeIdList(Constants::UNLOCKED_COLLECTIBLES(), unlockedCollectibles);
    // Listeners come last, so they find the lists already updated and the file write already made.
    OnCollectibleUnlock.invoke(collectibleId);
}

std::vector<CollectiblePtr> Collectibles::GetAllCollectibles() {
    if (!live()) return {};
    return collectibles;
}
std::vector<std::string> Collectibles::GetLockedCollectibles() {
    if (!live()) return {};
    return lockedCollectibles;
}
std::vector<std::string> Collectibles::GetUnlockedCollectibles() {
    if (!live()) return {};
    return unlockedCollectibles;
}
// Gives the shared object itself, so its unlocked flag follows later unlocks.
CollectiblePtr Collectibles::GetCollectible(const std::string& collectibleId) {
    if (!live()) return nullptr;
    auto it = collectibleDict.find(collectibleId);
    if (it == collectibleDict.end()) {
        logError("Key Not Found!");
        return nullptr;
    }
    return it->second;
}

}  // namespace retention
