#pragma once
// The kit's configuration records: every tunable value of every service, as the kit object
// carries them (filled from the game's kit configuration file, see kit_config.hpp).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/rendering/sprite.hpp"

namespace retention {

using Picture = std::shared_ptr<const platform::Sprite>;

struct EditorFoldout {
    bool characterSelection = false, dailyChallenges = false, dailyReward = false, playerLevel = false,
         currency = false, currencyArray = false, collectibles = false, achievements = false;
};

struct IAP_Info {
    std::string productId;
    bool consumable = false;
};
struct IAP {
    std::vector<IAP_Info> iap;
};

// One way to buy a currency: receive currencyBuyQuantity for currencySpendQuantity of currencySpendId.
struct BuyPackage {
    int currencyBuyQuantity = 0;
    std::string currencySpendId;
    int currencySpendQuantity = 0;
};

// An in-game currency (a value record: copied, never shared).
struct IGCurrency {
    bool iap = false;
    std::string name;
    std::string id;
    Picture bundleImage;
    Picture singleImage;
    int quantity = 0;
    std::vector<BuyPackage> packages;
};

struct Character {
    int index = 0;
    std::string characterId;
    Picture characterImage;
    std::string currencyId;
    int characterAmount = 0;
    bool unlocked = false;
    std::string name;
};
using CharacterPtr = std::shared_ptr<Character>;

struct Collectible {
    std::string id;
    std::string name;
    Picture image;
    bool unlocked = false;
    int index = 0;
};
using CollectiblePtr = std::shared_ptr<Collectible>;

struct Achievement {
    std::string name;
    std::string achievementId;
    float progress = 0;
    float maxProgress = 0;
    bool syncedWithGameService = false;
};
using AchievementPtr = std::shared_ptr<Achievement>;

struct AchievementsSettings {
    bool useAchievements = false;
    std::vector<AchievementPtr> achievements;
};

struct CharacterSettings {
    bool useMultipleCharacters = false;
    std::vector<CharacterPtr> characters;
};

struct DailyChallengesSettings {
    bool useDailyChallenges = false;
    int tabType = 0;                     // 0: local file (simulated server), 1: server at hostUrl
    std::optional<std::string> jsonFile;  // the challenge catalogue's text; none: not set
    std::string hostUrl;
};

struct DailyRewardProps {
    struct Currency {
        std::string currencyId;
        int percentage = 0;
        bool randomQuantity = false;
        int minQuantity = 0;
        int maxQuantity = 0;
        int multipleOf = 1;
    };
    bool useDailyReward = false;
    bool currency = false;
    int currencyRewardPerc = 0;
    bool currencyArrayFoldout = false;
    int currencyRewardCount = 0;
    std::vector<std::shared_ptr<Currency>> currencyRewards;
    bool character = false;
    int characterRewardPerc = 0;
};

struct PlayerLevelProps {
    bool usePlayerLevel = false;
    int xpFirstLevel = 0;
    float levelUpgradeMultiplier = 0;
};

struct CurrencyProps {
    int currencyCount = 0;
    std::vector<IGCurrency> currencies;
};

struct CollectibleSettings {
    bool useCollectibles = false;
    bool levelUp = false, achievementUnlock = false, challengeComplete = false, random = false;
    int minInterval = 0, maxInterval = 0, unlockSequence = 0;
    std::vector<CollectiblePtr> collectibels;
};

// Every setting of the kit, in the kit object's field order.
struct KitSettings {
    std::shared_ptr<EditorFoldout> ef = std::make_shared<EditorFoldout>();
    IAP IAP_Ids;
    std::shared_ptr<AchievementsSettings> achievements = std::make_shared<AchievementsSettings>();
    CharacterSettings characterSelection;
    DailyChallengesSettings dailyChallenges;
    DailyRewardProps dailyReward;
    PlayerLevelProps playerLevel;
    CurrencyProps currency;
    CollectibleSettings collectibles;
    bool notifications = false;
    std::string onesignalAppId;
    // Not a kit setting: the achievement the example's Die button advances (game-services configuration).
    std::string exampleDieAchievementId;
};

}  // namespace retention
