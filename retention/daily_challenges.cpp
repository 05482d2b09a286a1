/*
 * Runs a small list of challenges from loading through progress, reward and replacement. At start
 * the saved list is read and a fetch begins; the fetched batch either becomes today's list or
 * waits in a second list that refills finished slots. Action and SkipChallenge change entries in
 * place, raise events, try a refill and save the result. Both lists and the events are static,
 * while loading and fetching need the live component, so awake must come before the static calls
 * that game code makes.
 */
#include "retention/daily_challenges.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/core/engine.hpp"
#include "platform/core/local_clock.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "retention/collectibles.hpp"
#include "retention/constants.hpp"
#include "retention/currency_manager.hpp"
#include "retention/kit_files.hpp"
#include "retention/retention.hpp"
#include "retention/web.hpp"
#include "platform/core/number_text.hpp"

namespace retention {

using namespace platform;

namespace {
constexpr int64_t kDaySeconds = 86400;

DailyChallenges* live() {
    DailyChallenges* d = DailyChallenges::instance.get();
    if (!d) logError("Daily Challenges not activated!");
    return d;
}

// Narrowing to float can turn a finite double into infinity, so the test is made on the float:
// "1e39" fits a double but is refused here.
std::optional<float> parseFloat(const std::string& s) {
    const std::optional<double> v = platform::parseDouble(s);
    if (!v || !std::isfinite(float(*v))) return std::nullopt;
    return float(*v);
}
// The range is tested before narrowing, so "3000000000" gives nothing instead of a wrapped value.
std::optional<int> parseInt(const std::string& s) {
    auto v = parseInt64(s);
    if (!v || *v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int(*v);
}
// Gives null for a missing key and for a value of another type, so "5" is found but a bare 5 is
// not. The pointer leads into the JSON object and holds only while that object is alive and
// unchanged.
const std::string* stringAt(const JsonValue& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

}  // namespace

// The waiting list goes back to an empty list, as at program start, while today's list goes back
// to null, which means nothing has been loaded or fetched.
void DailyChallenges::resetStatics() {
    instance.reset();
    tabType = 0;
    todaysChallenges.reset();
    serverChallanges = std::make_shared<DC>();
    OnTodaysChallengesFetch.clear();
    OnChallengeActionDone.clear();
    OnChallengeSkip.clear();
    OnNewChallengeArrive.clear();
}

void DailyChallenges::awake() {
    instance = Ref<DailyChallenges>(this);
    if (const Retention* kit = retention.get()) tabType = kit->dailyChallenges.tabType;
}

std::string DailyChallenges::Fetch(const std::string& filePath) { return readKitFile(filePath); }
void DailyChallenges::Save(const std::string& json, const std::string& filePath) { writeKitFile(filePath, json); }

std::string DailyChallenges::WriteTodays(const DC& list) {
    JsonValue out = JsonValue::object();
    JsonValue array = JsonValue::array();
    for (const auto& c : list.challenges) array.push_back(recordToJson(*c));
    out["challenges"] = std::move(array);
    return writeJson(out);
}

// A missing "challenges" key counts as an empty list, but a value that is not an array, or one
// unreadable record, rejects the whole text, so a partly read list is never returned.
std::optional<DC> DailyChallenges::ReadTodays(const std::string& text) {
    auto doc = parseJsonObject(text, "today's challenges");
    if (!doc) return std::nullopt;
    DC list;
    auto it = doc->find("challenges");
    if (it == doc->end()) return list;
    if (!it->is_array()) return std::nullopt;
    for (const JsonValue& e : *it) {
        auto c = std::make_shared<DailyChallenge>();
        if (!recordFromJson(e, *c, "today's challenges")) return std::nullopt;
        list.challenges.push_back(std::move(c));
    }
    return list;
}

void DailyChallenges::saveTodays() {
    if (todaysChallenges) Save(WriteTodays(*todaysChallenges), Constants::TODAYS_CHALLENGE_PATH());
}

void DailyChallenges::start() {
    const std::string path = Constants::TODAYS_CHALLENGE_PATH();
    const std::string text = Fetch(path);
    // The list is static and could still hold entries from an earlier component, so it is cleared
    // before the file decides what today's list is.
    todaysChallenges.reset();
    if (text.find_first_not_of(" \t\r\n") != std::string::npos) {
        if (auto list = ReadTodays(text))
            todaysChallenges = std::make_shared<DC>(std::move(*list));
        else
            keepKitFileAside(path, "not a list of challenges");
    }
    // A web reply can arrive after this component is gone, so the callback holds a Ref and checks
    // it instead of capturing this. With the local source the callback runs before start returns.
    Ref<DailyChallenges> self(this);
    FetchChallengesOnline([self](const DCPtr& fetched) {
        if (DailyChallenges* d = self.get()) d->onFetched(fetched);
    });
}

// Runs only after a successful fetch. A list that already has entries keeps its unfinished
// challenges and takes new ones just for finished slots; otherwise the fetched list is adopted
// whole. Listeners are told in both cases, even if nothing was replaced.
void DailyChallenges::onFetched(const DCPtr& fetched) {
    if (todaysChallenges && !todaysChallenges->challenges.empty()) {
        serverChallanges = fetched;
        UpdateWithNewChallenges();
    } else {
        todaysChallenges = fetched;
        saveTodays();
    }
    OnTodaysChallengesFetch.invoke(todaysChallenges);
}

// The document is accepted or refused as a whole: one bad entry discards the entries before it
// too. Numbers must arrive as strings, so "maxProgress": "5" passes and "maxProgress": 5 is
// refused. The single startDate is copied to each challenge, which lets later code compare batches
// by date.
std::optional<DC> DailyChallenges::ConvertServerDocument(const JsonValue& document) {
    auto refuse = [](const std::string& why) -> std::optional<DC> {
        logError("Daily challenges document refused: " + why);
        return std::nullopt;
    };
    if (!document.is_object() || document.empty()) return refuse("empty");
    auto list = document.find("challenges");
    if (list == document.end() || !list->is_array()) return refuse("no \"challenges\" array");
    const std::string* dateText = stringAt(document, "startDate");
    if (!dateText) return refuse("\"startDate\" is not a string");
    const auto startDate = parseInt64(*dateText);
    if (!startDate) return refuse("\"startDate\" is not a whole number in range: " + *dateText);
    DC out;
    for (size_t i = 0; i < list->size(); ++i) {
        const JsonValue& e = (*list)[i];
        const std::string where = "challenge " + std::to_string(i);
        if (!e.is_object()) return refuse(where + " is not an object");
        const char* keys[] = {"challengeId", "name", "actionId", "maxProgress", "rewardId", "rewardAmount"};
        for (const char* k : keys)
            if (!stringAt(e, k)) return refuse(where + ": \"" + k + "\" is not a string");
        const auto maxProgress = parseFloat(*stringAt(e, "maxProgress"));
        if (!maxProgress) return refuse(where + ": \"maxProgress\" is not a number");
        const auto rewardAmount = parseInt(*stringAt(e, "rewardAmount"));
        if (!rewardAmount) return refuse(where + ": \"rewardAmount\" is not a whole number");
        // A negative reward would take currency away when the challenge pays out.
        if (*rewardAmount < 0) return refuse(where + ": \"rewardAmount\" must be 0 or more");
        auto c = std::make_shared<DailyChallenge>();
        c->challengeId = *stringAt(e, "challengeId");
        c->name = *stringAt(e, "name");
        c->actionId = *stringAt(e, "actionId");
        c->rewardId = *stringAt(e, "rewardId");
        c->maxProgress = *maxProgress;
        c->rewardAmount = *rewardAmount;
        c->startDate = *startDate;
        // Progress is left out of the comparison, so a challenge already under way is still
        // recognised. The date is part of it, so the same challenge drawn again in a later batch
        // counts as new.
        bool known = false;
        if (todaysChallenges)
            for (const auto& t : todaysChallenges->challenges)
                known = known || (t->startDate == c->startDate && t->challengeId == c->challengeId &&
                                  t->actionId == c->actionId && t->maxProgress == c->maxProgress);
        if (!known) out.challenges.push_back(std::move(c));
    }
    return out;
}

JsonValue DailyChallenges::UpdateAndGetSimServerFile() {
    const std::string path = Constants::SIM_SERVER_CHALLENGE_PATH();
    const std::string text = Fetch(path);
    JsonValue doc = JsonValue::object();
    // Without a readable date v stays 0, which makes the stored batch look long expired and leads
    // to a new draw.
    int64_t v = 0;
    if (text.find_first_not_of(" \t\r\n") != std::string::npos) {
        auto parsed = parseJsonObject(text, path);
        if (parsed) {
            doc = std::move(*parsed);
            const std::string* date = stringAt(doc, "startDate");
            v = date ? parseInt64(*date).value_or(0) : 0;
        } else {
            keepKitFileAside(path, "not a challenges document");
        }
    }
    const int64_t now = engine().clock().nowSeconds();
    // A batch lasts one full day. With a startDate of 1000, a call at 87399 returns the stored
    // document (86399 seconds old), and a call at 87400 draws a new batch.
    if (now - v <= kDaySeconds - 1) return doc;
    const Retention* kit = retention.get();
    const std::string catalogueText = kit && kit->dailyChallenges.jsonFile ? *kit->dailyChallenges.jsonFile : "";
    auto catalogue = parseJsonObject(catalogueText, "challenge catalogue");
    JsonValue entries = JsonValue::array();
    if (catalogue) {
        auto it = catalogue->find("challenges");
        if (it != catalogue->end() && it->is_array()) entries = *it;
    }
    // Exactly three entries are enough. With fewer, the old document is returned unchanged and
    // nothing is saved; if there was none, the empty object is later refused by
    // ConvertServerDocument.
    if (entries.size() < size_t(Constants::dailyChallangesCount)) {
        logError("Challenges must be more than " + std::to_string(Constants::dailyChallangesCount));
        return doc;
    }
    // The date advances by one day from the previous batch, not to the present. After a long
    // absence, such as a startDate of 1000 and a call at 300000, the new date is 87400, which is
    // still expired, so the next call draws again.
    if (doc.contains("startDate"))
        doc["startDate"] = std::to_string(v + kDaySeconds);
    else
        doc["startDate"] = std::to_string(now);
    JsonValue batch = JsonValue::array();
    Random& random = engine().random();
    // Each pick is removed from entries, a copy of the catalogue's array, so one entry cannot be
    // drawn twice. The size check above guarantees that the loop can fill the batch.
    while (batch.size() < size_t(Constants::dailyChallangesCount)) {
        const int pick = random.range(0, int(entries.size()));
        batch.push_back(entries[size_t(pick)]);
        entries.erase(entries.begin() + pick);
    }
    doc["challenges"] = std::move(batch);
    Save(writeJson(doc), path);
    return doc;
}

// onComplete is called only with a converted list. A missing source, a failed request or a refused
// document ends without a call, so the caller's current list stays as it was.
void DailyChallenges::FetchChallengesOnline(std::function<void(const DCPtr&)> onComplete) {
    const Retention* kit = retention.get();
    if (tabType == LOCALFILE) {
        if (!kit || !kit->dailyChallenges.jsonFile) {
            logError("Missing JSON File reference");
            return;
        }
        if (auto list = ConvertServerDocument(UpdateAndGetSimServerFile()))
            if (onComplete) onComplete(std::make_shared<DC>(std::move(*list)));
    } else if (tabType == SERVERFILE) {
        const std::string url = kit ? kit->dailyChallenges.hostUrl : "";
        if (url.empty()) {
            logError("Host url can't be empty!");
            return;
        }
        Web::Get(url, [onComplete](const std::optional<JsonValue>& doc) {
            if (!doc) return;  // not a JSON object: a failed fetch
            if (auto list = ConvertServerDocument(*doc))
                if (onComplete) onComplete(std::make_shared<DC>(std::move(*list)));
        });
    }
}

// Hands waiting challenges, in order, to slots that are completed or skipped and older than the
// batch. If slots 0 and 2 are finished and slot 1 is open, waiting A, B, C gives A, slot 1 as
// before, B, and C stays waiting for refillSlot. A slot with the batch's own date is left alone,
// so finishing a challenge does not earn another from the same batch.
void DailyChallenges::UpdateWithNewChallenges() {
    if (!serverChallanges || serverChallanges->challenges.empty()) {
        logWarning("No Challenges on Server!");
        return;
    }
    if (!todaysChallenges) return;
    const int64_t s = serverChallanges->challenges.front()->startDate;
    bool replaced = false;
    auto& today = todaysChallenges->challenges;
    auto& waiting = serverChallanges->challenges;
    for (size_t i = 0; i < today.size() && !waiting.empty(); ++i) {
        const DailyChallenge& c = *today[i];
        if ((c.completed || c.skipped) && c.startDate < s) {
            log("Completed " + std::to_string(i));
            today[i] = waiting.front();
            waiting.erase(waiting.begin());
            replaced = true;
        }
    }
    if (replaced) saveTodays();
}

// Overwrites the finished challenge in place when the first waiting one is newer. Every holder of
// the same pointer then sees the new challenge, so callers must read what they need from the old
// one first. The index has to be the slot's position in today's list, because listeners receive
// the entry found there.
bool DailyChallenges::refillSlot(DailyChallenge& slot, int index) {
    if (!serverChallanges || serverChallanges->challenges.empty()) return false;
    const DailyChallengePtr& next = serverChallanges->challenges.front();
    if (!(slot.startDate < next->startDate)) return false;
    log("New tasks on server");
    slot.Copy(*next);
    // Listeners hear of the arrival while the challenge is still first in the waiting list.
    OnNewChallengeArrive.invoke(todaysChallenges->challenges[size_t(index)], index);
    // A listener may have emptied or replaced the waiting list during the event, so it is tested
    // again before the first entry is removed.
    if (serverChallanges && !serverChallanges->challenges.empty())
        serverChallanges->challenges.erase(serverChallanges->challenges.begin());
    return true;
}

void DailyChallenges::Action(const std::string& actionId, int incrementBy) {
    if (!live()) return;
    // This also fails when there is no list yet, so todaysChallenges can be dereferenced below.
    if (!HasActionId(actionId)) {
        logWarning("No Action Id found!");
        return;
    }
    bool anyCompleted = false;
    auto& today = todaysChallenges->challenges;
    for (size_t i = 0; i < today.size(); ++i) {
        DailyChallengePtr c = today[i];
        if (c->actionId != actionId) continue;
        const int index = int(i);
        if (c->completed) {
            log(actionId + " Already Completed");
            continue;
        }
        // Every unfinished challenge with this action advances, not just the first. With a
        // maxProgress of 3 and steps of 2, the first call leaves 2 and the second reaches 4 and
        // completes it; the surplus is kept in progress.
        c->progress += float(incrementBy);
        if (c->progress < c->maxProgress) {
            OnChallengeActionDone.invoke(c, index);
            continue;
        }
        // The flag is set before any listener runs, so a listener that calls Action again finds
        // the challenge completed and cannot trigger a second reward.
        c->completed = true;
        anyCompleted = true;
        OnChallengeActionDone.invoke(c, index);
        // The reward is copied out and paid before the refill, since refillSlot replaces these
        // fields with those of the next challenge.
        const std::string rewardId = c->rewardId;
        const int rewardAmount = c->rewardAmount;
        CurrencyManager::AddQuantity(rewardId, rewardAmount);
        refillSlot(*c, index);
        log(actionId + " Challenge Completed");
        Collectibles::UnlockAction(Collectibles::DailyChallenge);
    }
    // A refilled slot is no longer completed, and the message is held back while challenges are
    // still waiting.
    if (anyCompleted && (!serverChallanges || serverChallanges->challenges.empty())) {
        bool all = true;
        for (const auto& c : today) all = all && c->completed;
        if (all) log("All today's challenges complete");
    }
    // One save after the loop covers partial progress as well as completions and refills.
    saveTodays();
}

void DailyChallenges::SkipChallenge(const std::string& challengeId) {
    if (!live()) return;
    if (!HasChallengeId(challengeId)) {
        logWarning("No ChallengeId Id found!");
        return;
    }
    bool anySkipped = false;
    auto& today = todaysChallenges->challenges;
    for (size_t i = 0; i < today.size(); ++i) {
        DailyChallengePtr c = today[i];
        if (c->challengeId != challengeId) continue;
        const int index = int(i);
        if (c->completed) {
            logWarning(challengeId + " Challenge already completed! Can't skip now");
            continue;
        }
        if (c->skipped) {
            logWarning(challengeId + " Challenge aready skipped");
            continue;
        }
        // As in Action, the flag precedes the event, so a nested skip of the same challenge is
        // turned away. Listeners see the skipped challenge before refillSlot may overwrite it.
        c->skipped = true;
        anySkipped = true;
        OnChallengeSkip.invoke(c, index);
        refillSlot(*c, index);
        log(challengeId + " Skipped Challenge");
    }
    if (anySkipped) saveTodays();
}

void DailyChallenges::AddOnTodaysChallengeFetchListener(std::function<void(const DCPtr&)> listener) {
    if (!live()) return;
    OnTodaysChallengesFetch.add(std::move(listener));
    // A listener added after the fetch would otherwise miss the list. The event goes to all
    // listeners, so those added earlier receive the same list again.
    if (todaysChallenges) OnTodaysChallengesFetch.invoke(todaysChallenges);
}
// Without a live component the listener is dropped, not queued, so registration has to wait until
// awake has run. The two methods below work the same way.
void DailyChallenges::AddOnChallengeActionDoneListener(std::function<void(const DailyChallengePtr&, int)> listener) {
    if (live()) OnChallengeActionDone.add(std::move(listener));
}
void DailyChallenges::AddOnNewChallengeArriveListener(std::function<void(const DailyChallengePtr&, int)> listener) {
    if (live()) OnNewChallengeArrive.add(std::move(listener));
}
void DailyChallenges::AddOnChallengeSkipListener(std::function<void(const DailyChallengePtr&, int)> listener) {
    if (live()) OnChallengeSkip.add(std::move(listener));
}

// The results share their challenges with today's list, so a later refill shows through them. The
// index is the position in that list, and the result is empty when no list is loaded.
std::vector<TempChallenge> DailyChallenges::GetChallengesWithActionId(const std::string& actionId) {
    std::vector<TempChallenge> out;
    if (!live() || !todaysChallenges) return out;
    for (size_t i = 0; i < todaysChallenges->challenges.size(); ++i)
        if (todaysChallenges->challenges[i]->actionId == actionId)
            out.push_back({int(i), todaysChallenges->challenges[i]});
    return out;
}
std::vector<TempChallenge> DailyChallenges::GetChallengesWithChallengeId(const std::string& challengeId) {
    std::vector<TempChallenge> out;
    if (!live() || !todaysChallenges) return out;
    for (size_t i = 0; i < todaysChallenges->challenges.size(); ++i)
        if (todaysChallenges->challenges[i]->challengeId == challengeId)
            out.push_back({int(i), todaysChallenges->challenges[i]});
    return out;
}
bool DailyChallenges::HasActionId(const std::string& actionId) { return !GetChallengesWithActionId(actionId).empty(); }
bool DailyChallenges::HasChallengeId(const std::string& challengeId) {
    return !GetChallengesWithChallengeId(challengeId).empty();
}

}  // namespace retention
