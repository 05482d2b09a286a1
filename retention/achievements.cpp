/*
 * Keeps the progress of achievements in memory and in a JSON file, and reports it to the game
 * services as a percentage. On awake the saved record is joined with the configured one and
 * indexed by id; start then sends what is still unconfirmed. The kit's record and the id map share
 * the same achievement objects, so a change made through the map is in the record when it is next
 * written. Answers from the service arrive in callbacks, which set the confirmed flag on those
 * shared objects.
 */
#include "retention/achievements.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/services/services.hpp"
#include "retention/collectibles.hpp"
#include "retention/constants.hpp"
#include "retention/kit_files.hpp"
#include "retention/retention.hpp"

namespace retention {

using namespace platform;

namespace {
// The public calls that need the component go through here, and do nothing but log when it is
// absent. saveRecord tests the instance itself and stays silent.
Achievements* live() {
    Achievements* a = Achievements::instance.get();
    if (!a) logError("Achievements not active");
    return a;
}
GameServices* gameServices() {
    if (!Engine::hasCurrent()) return nullptr;
    return engine().services().gameServices.get();
}
// When this is true, gameServices() is not null, which is why the callers use its result right
// after without testing it again.
bool signedIn() {
    GameServices* g = gameServices();
    return g && g->isSignedIn();
}
// An achievement without a positive maximum has no percentage: it is never reported.
bool reportable(const Achievement& a) {
    if (a.maxProgress > 0) return true;
    logError("Achievement " + a.achievementId + " has no positive maxProgress; not reported");
    return false;
}
// Call only after reportable() has accepted the achievement, or the division may be by zero.
// Progress 3 of 4 gives 75. Nothing caps the result, so 5 of 4 gives 125 and completion is tested
// with >= 100.
double percentage(const Achievement& a) { return double(a.progress) / double(a.maxProgress) * 100.0; }
}  // namespace

void Achievements::resetStatics() {
    instance.reset();
    achievements.clear();
    achievementsJson.clear();
}

JsonValue Achievements::ToJson(const AchievementsSettings& record) {
    JsonValue out = JsonValue::object();
    out["useAchievements"] = record.useAchievements;
    JsonValue list = JsonValue::array();
    for (const AchievementPtr& a : record.achievements) {
        JsonValue e = JsonValue::object();
        e["name"] = a->name;
        e["achievementId"] = a->achievementId;
        e["progress"] = a->progress;
        e["maxProgress"] = a->maxProgress;
        e["syncedWithGameService"] = a->syncedWithGameService;
        list.push_back(std::move(e));
    }
    out["achievements"] = std::move(list);
    return out;
}

// Reads into a local record that is moved out only at the end, so a refusal leaves the caller's
// record as it was. A missing key keeps its default; a key of the wrong type refuses the whole
// record, not just its entry.
bool Achievements::FromJson(const JsonValue& value, AchievementsSettings& record) {
    if (!value.is_object()) return false;
    AchievementsSettings read;
    auto flag = value.find("useAchievements");
    if (flag != value.end()) {
        if (!flag->is_boolean()) return false;
        read.useAchievements = flag->get<bool>();
    }
    auto list = value.find("achievements");
    if (list != value.end()) {
        if (!list->is_array()) return false;
        for (const JsonValue& e : *list) {
            if (!e.is_object()) return false;
            auto a = std::make_shared<Achievement>();
            auto str = [&](const char* key, std::string& out) {
                auto it = e.find(key);
                if (it == e.end()) return true;
                if (!it->is_string()) return false;
                out = it->get<std::string>();
                return true;
            };
            auto num = [&](const char* key, float& out) {
                auto it = e.find(key);
                if (it == e.end()) return true;
                return readNumber(*it, out);  // a number a float cannot hold would be written back as null
            };
            auto it = e.find("syncedWithGameService");
            if (it != e.end()) {
                if (!it->is_boolean()) return false;
                a->syncedWithGameService = it->get<bool>();
            }
            if (!str("name", a->name) || !str("achievementId", a->achievementId) || !num("progress", a->progress) ||
                !num("maxProgress", a->maxProgress))
                return false;
            read.achievements.push_back(std::move(a));
        }
    }
    record = std::move(read);
    return true;
}

void Achievements::awake() {
    // Must come first: FetchAchievement and SaveAchievement below both ask live(), and without an
    // instance they would read nothing and write nothing.
    instance = Ref<Achievements>(this);
    achievements.clear();
    Retention* kit = retention.get();
    std::shared_ptr<AchievementsSettings> record =
        kit ? kit->achievements : std::make_shared<AchievementsSettings>();
    achievementsJson = FetchAchievement();
    const std::string path = Constants::ACHIEVEMENT_PATH();
    bool fromFile = false;
    if (!achievementsJson.empty()) {
        auto parsed = parseJson(achievementsJson, path);
        auto loaded = std::make_shared<AchievementsSettings>();
        if (parsed && FromJson(*parsed, *loaded)) {
            // Achievements configured after the file was written join the saved list.
            bool added = false;
            for (const AchievementPtr& configured : record->achievements) {
                bool known = false;
                // The saved entry wins over the configured one with the same id, in all its
                // fields. With a at 5 in the file, and a at 0 and b at 0 configured, the result is
                // a at 5, then b at 0. Entries just added are searched too, so an id configured
                // twice joins once.
                for (const AchievementPtr& saved : loaded->achievements)
                    known = known || saved->achievementId == configured->achievementId;
                if (!known) {
                    // A copy, so that the merged list shares no object with the configured record
                    // it replaces.
                    loaded->achievements.push_back(std::make_shared<Achievement>(*configured));
                    added = true;
                }
            }
            record = loaded;
            // From here the kit holds the same objects as the id map filled below. saveRecord
            // writes the kit's record, so without this line later progress would be missing from
            // the file.
            if (kit) kit->achievements = loaded;
            fromFile = true;
            if (added) {
                achievementsJson = writeJson(ToJson(*record));
                SaveAchievement(achievementsJson);
            }
        } else {
            // Has to happen before the block below, which writes the configured record to the same
            // path.
            keepKitFileAside(path, "not an achievements record");
        }
    }
    if (!fromFile) {
        achievementsJson = writeJson(ToJson(*record));
        SaveAchievement(achievementsJson);
        log(achievementsJson);
    }
    // The map shares the record's objects. If an id appears twice in the record, the later entry
    // is the one found by id.
    for (const AchievementPtr& a : record->achievements) achievements[a->achievementId] = a;
}

void Achievements::start() { SyncWithGameService(); }

// With a kit, its record is written whole. Without one, a record is put together from the map, so
// its entries come in id order and useAchievements has its default. No live instance means no
// write, which also covers an answer from the service that comes after the component is gone.
void Achievements::saveRecord() {
    Achievements* self = instance.get();
    if (!self) return;
    Retention* kit = self->retention.get();
    AchievementsSettings fallback;
    if (!kit)
        for (auto& [id, a] : achievements) fallback.achievements.push_back(a);
    achievementsJson = writeJson(ToJson(kit ? *kit->achievements : fallback));
    SaveAchievement(achievementsJson);
}

void Achievements::SyncWithGameService() {
    Achievements* self = live();
    if (!self) return;
    if (!signedIn()) return;
    Retention* kit = self->retention.get();
    if (!kit) return;
    for (const AchievementPtr& a : kit->achievements->achievements) {
        if (a->syncedWithGameService) continue;
        // The order matters: an achievement with no progress is skipped before reportable() can
        // log an error about its maximum.
        if (a->progress <= 0 || !reportable(*a)) continue;
        const double pct = percentage(*a);
        if (pct <= 0) continue;
        // The callback holds its own share of the achievement, so the object lives until the
        // answer comes, even if the tables are cleared meanwhile.
        gameServices()->reportProgress(a->achievementId, pct, [a](bool ok) {
            if (ok) a->syncedWithGameService = true;
        });
    }
    saveRecord();
}

void Achievements::IncrementProgress(const std::string& achievementId, float incrementBy) {
    if (!live()) return;
    auto it = achievements.find(achievementId);
    if (it == achievements.end()) {
        logError("Achievement doesn't exist");
        return;
    }
    AchievementPtr a = it->second;
    if (!reportable(*a)) return;
    // Tested before adding, so a finished achievement is neither reported again nor reaches the
    // completion step below a second time. With a maximum of 10, going from 9 to 10 completes it,
    // and the next call ends here.
    if (a->progress >= a->maxProgress) {
        log("Achievement Completed Already");
        return;
    }
    a->progress += incrementBy;
    if (!signedIn()) {
        logWarning("User not authenticated");
        // Clearing the flag makes the next SyncWithGameService send this progress, since it skips
        // entries marked as confirmed.
        a->syncedWithGameService = false;
        saveRecord();
        return;
    }
    const double pct = percentage(*a);
    // The new progress is kept at once, unconfirmed, so that quitting before the answer loses nothing.
    a->syncedWithGameService = false;
    saveRecord();
    gameServices()->reportProgress(a->achievementId, pct, [a](bool ok) {
        log(std::string("Server: ") + (ok ? "True" : "False"));
        a->syncedWithGameService = ok;
        saveRecord();
    });
    // Completion is judged from the local percentage, without waiting for the service's answer.
    if (pct >= 100) {
        log("Achievement Complete");
        Collectibles::UnlockAction(Collectibles::AchievementUnlock);
    }
}

// Returns the shared object, not a copy: what a caller changes in it changes the table too.
AchievementPtr Achievements::GetAchievementInfo(const std::string& achievementId) {
    if (!live()) return nullptr;
    auto it = achievements.find(achievementId);
    if (it == achievements.end()) {
        logError("Achievement doesn't exist");
        return nullptr;
    }
    return it->second;
}

// Writes the text as given; neither the tables nor achievementsJson are updated from it.
void Achievements::SaveAchievement(const std::string& json) {
    if (!live()) return;
    writeKitFile(Constants::ACHIEVEMENT_PATH(), json);
}

std::string Achievements::FetchAchievement() {
    if (!live()) return {};
    // Line ends at the end are cut off, so a file of nothing but line breaks counts as empty.
    // awake then writes a new record instead of treating the file as a damaged one.
    std::string text = readKitFile(Constants::ACHIEVEMENT_PATH());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

}  // namespace retention
