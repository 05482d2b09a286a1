#pragma once
// Collectibles: cards handed out for play. Every qualifying action advances a counter; when it
// reaches the current interval one locked card is unlocked, the next in order or a random one.
// Unlocked ids are saved in "/UnlockedCollectibles.txt"; the counter and interval in the settings store.
#include <map>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "retention/kit_event.hpp"
#include "retention/settings.hpp"

namespace retention {

class Retention;

class Collectibles : public platform::Behaviour<Collectibles> {
public:
    static constexpr int ARRAY_SEQ = 0;
    static constexpr int RANDOM_SEQ = 1;
    static constexpr const char* LevelUp = "level_up";
    static constexpr const char* AchievementUnlock = "achievement_unlock";
    static constexpr const char* DailyChallenge = "daily_challenge";

    static inline platform::Ref<Collectibles> instance;
    static inline std::vector<CollectiblePtr> collectibles;
    static inline std::map<std::string, CollectiblePtr> collectibleDict;
    static inline std::vector<std::string> lockedCollectibles;
    static inline std::vector<std::string> unlockedCollectibles;
    static inline KitEvent<const std::string&> OnCollectibleUnlock;

    platform::Ref<Retention> retention;

    void awake() override;

    static void AddOnCollectibleUnlockListener(std::function<void(const std::string&)> listener);
    // Counts one qualifying action; may unlock a card.
    static void UnlockAction(const std::string& action);
    // Unlocks one card now; an id that is not configured is refused ("Key Not Found!").
    static void UnlockCollectible(const std::string& collectibleId);
    static std::vector<CollectiblePtr> GetAllCollectibles();
    static std::vector<std::string> GetLockedCollectibles();
    static std::vector<std::string> GetUnlockedCollectibles();
    static CollectiblePtr GetCollectible(const std::string& collectibleId);

    static void resetStatics();

private:
    int drawInterval() const;
};

}  // namespace retention
