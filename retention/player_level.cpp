#include "retention/player_level.hpp"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/saturating.hpp"
#include "platform/storage/settings_store.hpp"
#include "retention/collectibles.hpp"
#include "retention/constants.hpp"
#include "retention/retention.hpp"

namespace retention {

using namespace platform;

namespace {
PlayerLevel* live() {
    PlayerLevel* p = PlayerLevel::instance.get();
    if (!p) logError("Enable Player Level in the inspector");
    return p;
}
}  // namespace

void PlayerLevel::resetStatics() {
    instance.reset();
    xpFirstLevel = 0;
    levelUpgradeMultiplier = 0;
    playerLevel = 1;
    currentXP = 0;
    nextLevelXP = 0;
    OnXpChange.clear();
}

int PlayerLevel::LevelThreshold(int level, int first, float multiplier) {
    if (level <= 1) return first;
    const float product = (multiplier * float(level - 1)) * float(first);
    // Beyond the int range (or not a number) the goal stops at the range's end: converting it would be undefined.
    if (!(product > -2147483648.0f)) return std::numeric_limits<int>::min();
    if (!(product < 2147483648.0f)) return std::numeric_limits<int>::max();
    return int(std::nearbyint(product));  // the default rounding mode: halves to even
}

void PlayerLevel::awake() {
    instance = Ref<PlayerLevel>(this);
    if (const Retention* kit = retention.get()) {
        xpFirstLevel = kit->playerLevel.xpFirstLevel;
        levelUpgradeMultiplier = kit->playerLevel.levelUpgradeMultiplier;
    }
    playerLevel = engine().prefs().getInt(Constants::PLAYER_LEVEL, 1);
    currentXP = engine().prefs().getInt(Constants::PLAYER_XP, 0);
    nextLevelXP = LevelThreshold(playerLevel, xpFirstLevel, levelUpgradeMultiplier);
    if (!OnXpChange.empty()) OnXpChange.invoke(LevelInfo(currentXP, playerLevel, nextLevelXP, false, currentXP, 0));
}

LevelInfo PlayerLevel::AddXP(int xp) {
    PlayerLevel* self = live();
    if (!self) return {};
    int old = currentXP;
    // Stored values and large awards saturate at the int range instead of wrapping round.
    currentXP = addSaturating(currentXP, xp);
    bool levelUp = false;
    if (currentXP >= nextLevelXP) {
        playerLevel = addSaturating(playerLevel, 1);
        self->engine().prefs().setInt(Constants::PLAYER_LEVEL, playerLevel);
        currentXP = addSaturating(currentXP, -int64_t{nextLevelXP});
        nextLevelXP = LevelThreshold(playerLevel, xpFirstLevel, levelUpgradeMultiplier);
        Collectibles::UnlockAction(Collectibles::LevelUp);
        levelUp = true;
        old = 0;
    }
    self->engine().prefs().setInt(Constants::PLAYER_XP, currentXP);
    const LevelInfo info(currentXP, playerLevel, nextLevelXP, levelUp, old, xp);
    OnXpChange.invoke(info);
    return info;
}

LevelInfo PlayerLevel::GetLevelInfo() {
    if (!live()) return {};
    return LevelInfo(currentXP, playerLevel, nextLevelXP, false, currentXP, 0);
}

void PlayerLevel::AddOnXpChangeListener(std::function<void(const LevelInfo&)> listener) {
    if (!live()) return;
    OnXpChange.add(std::move(listener));
}

}  // namespace retention
