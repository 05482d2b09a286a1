/*
 * Turns the kit's JSON text into a KitSettings, section by section, so that a mistake in one
 * section costs that section alone. loadKitConfig reads the file, parseKitConfig checks that the
 * text is a JSON object, and parse walks the sections. Each section gets a fresh Reader that keeps
 * the first error, and readSection commits or reports the result. The caller's settings are
 * replaced in one move at the end and stay untouched when the text cannot be read or parsed.
 * KitConfigLoad carries the outcome: error for a total failure, problems and servicesOff for
 * partial ones.
 */
#include "retention/kit_config.hpp"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>

#include "platform/storage/data_files.hpp"
#include "platform/storage/json.hpp"
#include "retention/kit_icons.hpp"

namespace retention {

using platform::JsonValue;

namespace {

// Chances are percentages; larger ones would overflow the sums of the reward bands.
constexpr const char* kPercentRange = "must be in 0..100";
// Both ends are allowed. A 0 gives an entry an empty band in the daily reward roll, so it is not
// drawn.
bool inPercentRange(int percent) { return percent >= 0 && percent <= 100; }

// A level's XP goal is multiplier × (level − 1) × xpFirstLevel, saturated at the int range; a larger multiplier
// than this serves no game.
constexpr float kMaxLevelUpgradeMultiplier = 1e6f;

// Reads typed fields and remembers the first problem with the path of the field.
class Reader {
public:
    // Empty means no problem so far. Once it is set, field() returns null, which turns all later
    // reads into no-ops.
    std::string error;
    bool ok() const { return error.empty(); }

    // Later calls keep the first message, so a check that runs after a failed read cannot hide the
    // real cause.
    void fail(const std::string& path, const std::string& what) {
        if (ok()) error = "field \"" + path + "\" " + what;
    }
    // Returns null for a missing key, for a JSON null and after an earlier failure. The typed
    // readers then leave their output as it was, which is how an omitted field keeps its default.
    // The pointer leads into obj and is valid only while obj lives unchanged.
    const JsonValue* field(const JsonValue& obj, const std::string& path, const char* key) {
        if (!ok()) return nullptr;
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return nullptr;
        (void)path;
        return &*it;
    }
    // Builds the dotted path used in messages: "currency" and "currencies" give
    // "currency.currencies", while a key at the top stands alone.
    static std::string at(const std::string& path, const char* key) { return path.empty() ? key : path + "." + key; }

    void boolean(const JsonValue& obj, const std::string& path, const char* key, bool& out) {
        if (auto* v = field(obj, path, key)) {
            // Nothing is converted: the number 1 and the string "true" are both errors.
            if (!v->is_boolean()) return fail(at(path, key), "must be true or false");
            out = v->get<bool>();
        }
    }
    void integer(const JsonValue& obj, const std::string& path, const char* key, int& out) {
        if (auto* v = field(obj, path, key)) {
            // A number written with a decimal point, such as 5.0, is floating point to the JSON
            // library and is refused, even though its value is whole.
            if (!v->is_number_integer()) return fail(at(path, key), "must be a whole number");
            // Large unsigned values are caught before the signed conversion. As an int64_t,
            // 18446744073709551615 would become -1 and pass the range test below.
            const bool tooLarge = v->is_number_unsigned() && v->get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max());
            const auto n = tooLarge ? int64_t(0) : v->get<int64_t>();
            if (tooLarge || n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
                return fail(at(path, key), "is out of range");
            out = static_cast<int>(n);
        }
    }
    void number(const JsonValue& obj, const std::string& path, const char* key, float& out) {
        if (auto* v = field(obj, path, key)) {
            // Whole numbers are accepted too, so 2 and 2.0 give the same result.
            if (!v->is_number()) return fail(at(path, key), "must be a number");
            // A double beyond the float range has no float value (converting it is undefined).
            const double d = v->get<double>();
            // Written as a negated comparison so that a NaN, which compares false with everything,
            // is refused as well.
            if (!(std::abs(d) <= double(std::numeric_limits<float>::max())))
                return fail(at(path, key), "is out of range");
            out = static_cast<float>(d);
        }
    }
    void string(const JsonValue& obj, const std::string& path, const char* key, std::string& out) {
        if (auto* v = field(obj, path, key)) {
            if (!v->is_string()) return fail(at(path, key), "must be a string");
            out = v->get<std::string>();
        }
    }
    void picture(const JsonValue& obj, const std::string& path, const char* key, Picture& out) {
        // The name passes through a local, so a missing, empty or wrongly typed one leaves the
        // default picture in place.
        std::string name;
        string(obj, path, key, name);
        if (!name.empty()) out = namedPicture(name);
    }
    // A null result has two meanings: the section is absent if ok() still holds, and has the wrong
    // type if it does not. readSection relies on that difference.
    const JsonValue* section(const JsonValue& obj, const std::string& path, const char* key) {
        auto* v = field(obj, path, key);
        if (v && !v->is_object()) {
            fail(at(path, key), "must be an object");
            return nullptr;
        }
        return v;
    }
    // Calls each(element, its path) for every element of an array field.
    void list(const JsonValue& obj, const std::string& path, const char* key,
              const std::function<void(const JsonValue&, const std::string&)>& each) {
        auto* v = field(obj, path, key);
        if (!v) return;
        if (!v->is_array()) return fail(at(path, key), "must be an array");
        // Stops after the first failure, so the message names the earliest bad element. Indexes
        // count from 0: the third currency is "currency.currencies[2]".
        for (size_t i = 0; i < v->size() && ok(); ++i) {
            const std::string p = at(path, key) + "[" + std::to_string(i) + "]";
            if (!(*v)[i].is_object()) return fail(p, "must be an object");
            each((*v)[i], p);
        }
    }
};

// Reads the currencies with their packages, then checks the ids in a second pass over the finished
// list.
void readCurrencies(Reader& r, const JsonValue& s, const std::string& p, CurrencyProps& c) {
    r.integer(s, p, "currencyCount", c.currencyCount);
    r.list(s, p, "currencies", [&](const JsonValue& e, const std::string& ep) {
        IGCurrency cur;
        r.boolean(e, ep, "iap", cur.iap);
        r.string(e, ep, "name", cur.name);
        r.string(e, ep, "id", cur.id);
        r.picture(e, ep, "bundleImage", cur.bundleImage);
        r.picture(e, ep, "singleImage", cur.singleImage);
        r.integer(e, ep, "quantity", cur.quantity);
        r.list(e, ep, "packages", [&](const JsonValue& k, const std::string& kp) {
            BuyPackage pkg;
            r.integer(k, kp, "currencyBuyQuantity", pkg.currencyBuyQuantity);
            r.string(k, kp, "currencySpendId", pkg.currencySpendId);
            r.integer(k, kp, "currencySpendQuantity", pkg.currencySpendQuantity);
            // Appended even when one of its fields failed. readSection discards the whole copy
            // after an error, so the half-read package does not reach the settings.
            cur.packages.push_back(pkg);
        });
        c.currencies.push_back(std::move(cur));
    });
    // Rewards, characters and packages name a currency by its id, so an id must be present and
    // occur once. For the ids gold, gem, gold the third insert reports no insertion, and the
    // failure names currencies[2].id.
    std::set<std::string> ids;
    for (size_t i = 0; i < c.currencies.size() && r.ok(); ++i) {
        const std::string ep = p + ".currencies[" + std::to_string(i) + "].id";
        if (c.currencies[i].id.empty()) r.fail(ep, "must not be empty");
        else if (!ids.insert(c.currencies[i].id).second) r.fail(ep, "repeats the currency id \"" + c.currencies[i].id + "\"");
    }
}

// Reads one section into a copy of its settings and keeps them only when every field is good;
// otherwise the section keeps its defaults (its service off) and one line says why.
template <class T, class Read>
void readSection(const JsonValue& root, const char* key, const char* without, T& target, KitConfigLoad& result,
                 Read read) {
    // A new Reader for this section, so an error in an earlier one does not stop it from being
    // read.
    Reader r;
    const JsonValue* s = r.section(root, "", key);
    // An absent or null section is no problem: the target keeps its defaults and nothing is
    // reported. A section of the wrong type has already failed and goes on to the report below.
    if (!s && r.ok()) return;
    // Starts from the present values, so fields the section leaves out keep them. The target
    // itself changes only in the move below, after the read has succeeded as a whole.
    T value = target;
    if (s) read(r, *s, value);
    if (r.ok()) {
        target = std::move(value);
        return;
    }
    // A percentage of 120 in the second currency reward gives: Kit configuration: field
    // "dailyReward.currencyRewards[1].percentage" must be in 0..100; daily rewards are off.
    result.problems.push_back("Kit configuration: " + r.error + "; " + without);
    // Records the JSON key of the section, for callers that need to know which one failed without
    // parsing the message.
    result.servicesOff.emplace_back(key);
}

// The sections do not depend on each other, so one that fails leaves the others to load. The path
// each lambda passes to its Reader must match the section's key, or messages would point to the
// wrong place.
void parse(const JsonValue& root, const std::filesystem::path& folder, KitSettings& k, KitConfigLoad& result) {
    // ef is held through a pointer, as achievements is below, so a default-built KitSettings must
    // already own both objects.
    readSection(root, "ef", "the editor foldouts keep their defaults", *k.ef, result,
                [](Reader& r, const JsonValue& s, EditorFoldout& f) {
                    r.boolean(s, "ef", "characterSelection", f.characterSelection);
                    r.boolean(s, "ef", "dailyChallenges", f.dailyChallenges);
                    r.boolean(s, "ef", "dailyReward", f.dailyReward);
                    r.boolean(s, "ef", "playerLevel", f.playerLevel);
                    r.boolean(s, "ef", "currency", f.currency);
                    r.boolean(s, "ef", "currencyArray", f.currencyArray);
                    r.boolean(s, "ef", "collectibles", f.collectibles);
                    r.boolean(s, "ef", "achievements", f.achievements);
                });
    readSection(root, "IAP_Ids", "no in-app product ids are known", k.IAP_Ids, result,
                [](Reader& r, const JsonValue& s, IAP& iap) {
                    // The list sits one level down, so a full path reads
                    // "IAP_Ids.iap[0].productId".
                    r.list(s, "IAP_Ids", "iap", [&](const JsonValue& e, const std::string& p) {
                        IAP_Info info;
                        r.string(e, p, "productId", info.productId);
                        r.boolean(e, p, "consumable", info.consumable);
                        iap.iap.push_back(info);
                    });
                });
    readSection(root, "achievements", "achievements are off", *k.achievements, result,
                [](Reader& r, const JsonValue& s, AchievementsSettings& a) {
                    r.boolean(s, "achievements", "useAchievements", a.useAchievements);
                    r.list(s, "achievements", "achievements", [&](const JsonValue& e, const std::string& p) {
                        // A new object for each entry. Sharing one would make all the list's
                        // pointers show the last entry's values.
                        auto one = std::make_shared<Achievement>();
                        r.string(e, p, "name", one->name);
                        r.string(e, p, "achievementId", one->achievementId);
                        r.number(e, p, "progress", one->progress);
                        r.number(e, p, "maxProgress", one->maxProgress);
                        r.boolean(e, p, "syncedWithGameService", one->syncedWithGameService);
                        a.achievements.push_back(one);
                    });
                });
    readSection(root, "characterSelection", "characters are off", k.characterSelection, result,
                [](Reader& r, const JsonValue& s, CharacterSettings& cs) {
                    const std::string p = "characterSelection";
                    r.boolean(s, p, "useMultipleCharacters", cs.useMultipleCharacters);
                    // The characters' currencyId is taken as written and is not compared with the
                    // ids in the currency section, which is read later and on its own.
                    r.list(s, p, "characters", [&](const JsonValue& e, const std::string& ep) {
                        auto c = std::make_shared<Character>();
                        r.string(e, ep, "characterId", c->characterId);
                        r.picture(e, ep, "characterImage", c->characterImage);
                        r.string(e, ep, "currencyId", c->currencyId);
                        r.integer(e, ep, "characterAmount", c->characterAmount);
                        r.boolean(e, ep, "unlocked", c->unlocked);
                        r.string(e, ep, "name", c->name);
                        cs.characters.push_back(c);
                    });
                });
    // folder can be captured by reference because readSection runs the lambda before it returns.
    readSection(root, "dailyChallenges", "daily challenges are off", k.dailyChallenges, result,
                [&folder](Reader& r, const JsonValue& s, DailyChallengesSettings& d) {
                    const std::string p = "dailyChallenges";
                    r.boolean(s, p, "useDailyChallenges", d.useDailyChallenges);
                    r.integer(s, p, "tabType", d.tabType);
                    r.string(s, p, "hostUrl", d.hostUrl);
                    // The configuration gives the name of a catalogue file, while d.jsonFile
                    // receives that file's contents. The local keeps the two apart.
                    std::string catalogue;
                    r.string(s, p, "jsonFile", catalogue);
                    // After an earlier error the file is not opened, since the section is dropped
                    // anyway. Without a name, jsonFile keeps its default.
                    if (r.ok() && !catalogue.empty()) {
                        // A relative name is resolved against the folder given to parseKitConfig,
                        // not against the working directory.
                        auto text = platform::readFileBytes(folder / catalogue);
                        if (!text)
                            r.fail(p + ".jsonFile", "names a file that cannot be read: " + (folder / catalogue).string());
                        else
                            d.jsonFile = *text;
                    }
                });
    readSection(root, "dailyReward", "daily rewards are off", k.dailyReward, result,
                [](Reader& r, const JsonValue& s, DailyRewardProps& d) {
                    const std::string p = "dailyReward";
                    r.boolean(s, p, "useDailyReward", d.useDailyReward);
                    r.boolean(s, p, "currency", d.currency);
                    r.integer(s, p, "currencyRewardPerc", d.currencyRewardPerc);
                    r.boolean(s, p, "currencyArrayFoldout", d.currencyArrayFoldout);
                    r.integer(s, p, "currencyRewardCount", d.currencyRewardCount);
                    r.list(s, p, "currencyRewards", [&](const JsonValue& e, const std::string& ep) {
                        auto c = std::make_shared<DailyRewardProps::Currency>();
                        r.string(e, ep, "currencyId", c->currencyId);
                        r.integer(e, ep, "percentage", c->percentage);
                        r.boolean(e, ep, "randomQuantity", c->randomQuantity);
                        r.integer(e, ep, "minQuantity", c->minQuantity);
                        r.integer(e, ep, "maxQuantity", c->maxQuantity);
                        r.integer(e, ep, "multipleOf", c->multipleOf);
                        // The check comes after the read and also covers a default left by an
                        // omitted field. Percentages need not add up to 100: entries of 60 and 60
                        // give the bands 1..60 and 61..120, so each has an even chance.
                        if (!inPercentRange(c->percentage)) r.fail(ep + ".percentage", kPercentRange);
                        d.currencyRewards.push_back(c);
                    });
                    r.boolean(s, p, "character", d.character);
                    r.integer(s, p, "characterRewardPerc", d.characterRewardPerc);
                    // These two are checked after all reads in the section. If one of those has
                    // failed, fail() keeps that first message.
                    if (!inPercentRange(d.currencyRewardPerc)) r.fail(p + ".currencyRewardPerc", kPercentRange);
                    if (!inPercentRange(d.characterRewardPerc)) r.fail(p + ".characterRewardPerc", kPercentRange);
                });
    readSection(root, "playerLevel", "player level is off", k.playerLevel, result,
                [](Reader& r, const JsonValue& s, PlayerLevelProps& pl) {
                    const std::string p = "playerLevel";
                    r.boolean(s, p, "usePlayerLevel", pl.usePlayerLevel);
                    r.integer(s, p, "xpFirstLevel", pl.xpFirstLevel);
                    r.number(s, p, "levelUpgradeMultiplier", pl.levelUpgradeMultiplier);
                    // The limits on XP apply only while the player level is in use, so a section
                    // that is switched off may hold zeros.
                    if (r.ok() && pl.usePlayerLevel && pl.xpFirstLevel <= 0)
                        r.fail(p + ".xpFirstLevel", "must be at least 1");
                    // A multiplier of 0 or less would make the goals zero or negative, so the
                    // lower end is excluded while the upper end is allowed.
                    const float multiplier = pl.levelUpgradeMultiplier;
                    if (r.ok() && pl.usePlayerLevel && !(multiplier > 0 && multiplier <= kMaxLevelUpgradeMultiplier))
                        r.fail(p + ".levelUpgradeMultiplier", "must be above 0 and at most 1000000");
                });
    readSection(root, "currency", "currencies are off", k.currency, result,
                [](Reader& r, const JsonValue& s, CurrencyProps& c) { readCurrencies(r, s, "currency", c); });
    readSection(root, "collectibles", "collectibles are off", k.collectibles, result,
                [](Reader& r, const JsonValue& s, CollectibleSettings& c) {
                    const std::string p = "collectibles";
                    r.boolean(s, p, "useCollectibles", c.useCollectibles);
                    r.boolean(s, p, "levelUp", c.levelUp);
                    r.boolean(s, p, "achievementUnlock", c.achievementUnlock);
                    r.boolean(s, p, "challengeComplete", c.challengeComplete);
                    r.boolean(s, p, "random", c.random);
                    r.integer(s, p, "minInterval", c.minInterval);
                    r.integer(s, p, "maxInterval", c.maxInterval);
                    r.integer(s, p, "unlockSequence", c.unlockSequence);
                    r.list(s, p, "collectibels", [&](const JsonValue& e, const std::string& ep) {
                        auto col = std::make_shared<Collectible>();
                        r.string(e, ep, "id", col->id);
                        r.string(e, ep, "name", col->name);
                        r.picture(e, ep, "image", col->image);
                        r.boolean(e, ep, "unlocked", col->unlocked);
                        c.collectibels.push_back(col);
                    });
                    // The bounds matter only for a random interval. Equal bounds are accepted and
                    // leave a single possible value.
                    if (r.ok() && c.random && c.maxInterval < c.minInterval)
                        r.fail(p + ".maxInterval", "must not be below minInterval");
                    // The interval is drawn from minInterval up to and including maxInterval, which takes maxInterval + 1.
                    if (r.ok() && c.random && c.maxInterval == std::numeric_limits<int>::max())
                        r.fail(p + ".maxInterval", "must be at most 2147483646");
                });
    // The fields at the top belong to no service: a bad one keeps its default.
    auto topField = [&](auto read) {
        // Each field gets its own Reader, so a bad "notifications" does not keep "onesignalAppId"
        // from being read. servicesOff is not touched here.
        Reader r;
        read(r);
        if (!r.ok()) result.problems.push_back("Kit configuration: " + r.error + "; it keeps its default");
    };
    // These write straight into k without a copy, because the typed readers assign their output
    // only after the value has passed its checks.
    topField([&](Reader& r) { r.boolean(root, "", "notifications", k.notifications); });
    topField([&](Reader& r) { r.string(root, "", "onesignalAppId", k.onesignalAppId); });
    topField([&](Reader& r) { r.string(root, "", "exampleDieAchievementId", k.exampleDieAchievementId); });
}

}  // namespace

// On return, read tells whether out was replaced. If it is false, error says why and out is as it
// was. If it is true, problems may still list sections or fields that kept their defaults.
KitConfigLoad parseKitConfig(std::string_view text, const std::filesystem::path& folder, KitSettings& out) {
    KitConfigLoad result;
    std::string why;
    const std::optional<JsonValue> root = platform::parseJsonQuietly(text, why);
    if (!root) {
        result.error = "Kit configuration does not parse: " + why;
        return result;
    }
    if (!root->is_object()) {
        result.error = "Kit configuration must be a JSON object";
        return result;
    }
    // Begins with default settings, not with the contents of out. Loading again therefore replaces
    // the earlier configuration instead of merging with it, and lists do not grow.
    KitSettings k;
    parse(*root, folder, k, result);
    out = std::move(k);
    result.read = true;
    return result;
}

// Adds the file's name to each message that parseKitConfig returns, since that function sees only
// text.
KitConfigLoad loadKitConfig(const std::filesystem::path& file, KitSettings& out) {
    auto text = platform::readFileBytes(file);
    if (!text) {
        KitConfigLoad result;
        result.error = "Kit configuration " + file.string() + " cannot be read";
        return result;
    }
    // Passing the file's own folder lets the daily challenge catalogue lie beside the
    // configuration.
    KitConfigLoad result = parseKitConfig(*text, file.parent_path(), out);
    // Exactly one kind of message is present at this point: a failed parse sets error and returns
    // before any problems are collected, and a successful one leaves error empty.
    if (!result.read) result.error = file.string() + ": " + result.error;
    for (std::string& line : result.problems) line = file.string() + ": " + line;
    return result;
}

// The single place where a configured picture name becomes a Picture, here by way of the kit's own
// icons.
Picture namedPicture(const std::string& name) { return kitIcon(name); }

}  // namespace retention
