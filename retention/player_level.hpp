#pragma once
// PlayerLevel: the player's level and the XP inside it, kept in the settings store. Adding
// enough XP raises the level by one; every change is reported with a LevelInfo snapshot.
#include <functional>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "retention/kit_event.hpp"

namespace retention {

class Retention;

class LevelInfo {
public:
    LevelInfo() = default;
    LevelInfo(int currentXp, int playerLevel, int nextLevelXP, bool levelUp, int oldXP, int xpGained)
        : currentXp_(currentXp), playerLevel_(playerLevel), nextLevelXP_(nextLevelXP), levelUp_(levelUp),
          oldXP_(oldXP), xpGained_(xpGained) {}
    int currentXp() const { return currentXp_; }
    int playerLevel() const { return playerLevel_; }
    int nextLevelXP() const { return nextLevelXP_; }
    bool levelUp() const { return levelUp_; }
    int oldXP() const { return oldXP_; }
    int xpGained() const { return xpGained_; }

private:
    int currentXp_ = 0, playerLevel_ = 0, nextLevelXP_ = 0;
    bool levelUp_ = false;
    int oldXP_ = 0, xpGained_ = 0;
};

class PlayerLevel : public platform::Behaviour<PlayerLevel> {
public:
    static inline platform::Ref<PlayerLevel> instance;
    static inline int xpFirstLevel = 0;
    static inline float levelUpgradeMultiplier = 0;
    static inline int playerLevel = 1;
    static inline int currentXP = 0;
    static inline int nextLevelXP = 0;
    static inline KitEvent<const LevelInfo&> OnXpChange;

    platform::Ref<Retention> retention;

    void awake() override;

    // XP needed to finish level L: xpFirstLevel at level 1, else multiplier × (L − 1) × xpFirstLevel
    // in single precision, rounded half to even.
    static int LevelThreshold(int level, int xpFirstLevel, float levelUpgradeMultiplier);

    static LevelInfo AddXP(int xp);
    static LevelInfo GetLevelInfo();
    static void AddOnXpChangeListener(std::function<void(const LevelInfo&)> listener);

    static void resetStatics();
};

}  // namespace retention
