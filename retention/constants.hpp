#pragma once
// Storage keys, file names and fixed counts shared by the kit's services.
#include <string>

namespace retention {

struct Constants {
    static constexpr int currencyPackageCount = 3;
    static constexpr int dailyChallangesCount = 3;

    static constexpr const char* DAILY_REWARD_TIME = "RETENTION_DAILY_REWARD_TIME";
    static constexpr const char* DAILY_OPEN_COUNT = "RETENTION_DAILY_OPEN_COUNT";
    static constexpr const char* PLAYER_LEVEL = "PLAYER_LEVEL";
    static constexpr const char* PLAYER_XP = "PLAYER_XP";
    static constexpr const char* EQUIPPED_CHARACTER = "EQUIPPED_CHARACTER";
    static constexpr const char* COLLECTIBLE_COUNT = "COLLECTIBLE_COUNT";
    static constexpr const char* COLLECTIBLE_INTERVAL = "COLLECTIBLE_INTERVAL";

    // Files in the current engine's persistent data folder: the folder's path (no trailing
    // separator) followed by the name with its leading "/".
    static std::string ACHIEVEMENT_PATH();
    static std::string TODAYS_CHALLENGE_PATH();
    static std::string SIM_SERVER_CHALLENGE_PATH();
    static std::string PURCHASED_CHARACTERS();
    static std::string UNLOCKED_COLLECTIBLES();
};

}  // namespace retention
