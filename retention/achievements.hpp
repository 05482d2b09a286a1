#pragma once
// Achievements: progress towards the game's achievements, kept in "/Achievements.txt" and
// reported as a percentage to the platform's game services while the player is signed in.
// Achievements the service has not confirmed are sent again by the next sync.
#include <map>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/storage/json.hpp"
#include "retention/settings.hpp"

namespace retention {

class Retention;

class Achievements : public platform::Behaviour<Achievements> {
public:
    static inline platform::Ref<Achievements> instance;
    static inline std::map<std::string, AchievementPtr> achievements;
    static inline std::string achievementsJson;

    platform::Ref<Retention> retention;

    void awake() override;
    void start() override;  // syncs

    static void IncrementProgress(const std::string& achievementId, float incrementBy);
    static void SyncWithGameService();
    static AchievementPtr GetAchievementInfo(const std::string& achievementId);
    static void SaveAchievement(const std::string& json);
    static std::string FetchAchievement();

    // The settings record in its file form.
    static platform::JsonValue ToJson(const AchievementsSettings& record);
    // False when the value is not such a record (wrong types included).
    static bool FromJson(const platform::JsonValue& value, AchievementsSettings& record);

    static void resetStatics();

private:
    static void saveRecord();
};

}  // namespace retention
