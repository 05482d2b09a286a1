#pragma once
// DailyChallenges: today's three challenges, progress by game action, currency rewards on
// completion, skipping, and refills from newer batches published by a server. The server is
// either an HTTP endpoint (hostUrl) or a local simulation that draws a new batch from the
// catalogue once a day into "/ServerChallenges.txt". Today's list is kept in "/TodaysChallenges.txt".
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/storage/json.hpp"
#include "retention/kit_event.hpp"

namespace retention {

class Retention;

struct DailyChallenge {
    std::string name;
    std::string challengeId;
    std::string actionId;
    float progress = 0;
    float maxProgress = 0;
    bool completed = false;
    bool skipped = false;
    int64_t startDate = 0;
    std::string rewardId;
    int rewardAmount = 0;

    void Copy(const DailyChallenge& dc) { *this = dc; }
};
PLATFORM_JSON_RECORD(DailyChallenge, name, challengeId, actionId, progress, maxProgress, completed, skipped, startDate,
                     rewardId, rewardAmount);
using DailyChallengePtr = std::shared_ptr<DailyChallenge>;

// A list of challenges.
struct DC {
    std::vector<DailyChallengePtr> challenges;
    void Copy(const DC& dailyC) {
        for (const auto& c : dailyC.challenges) challenges.push_back(std::make_shared<DailyChallenge>(*c));
    }
};
using DCPtr = std::shared_ptr<DC>;

struct TempChallenge {
    int index = 0;
    DailyChallengePtr challenge;
};

class DailyChallenges : public platform::Behaviour<DailyChallenges> {
public:
    static constexpr int LOCALFILE = 0;
    static constexpr int SERVERFILE = 1;

    static inline platform::Ref<DailyChallenges> instance;
    static inline int tabType = 0;
    static inline DCPtr todaysChallenges;                              // none before the first fetch
    static inline DCPtr serverChallanges = std::make_shared<DC>();     // newer challenges waiting
    static inline KitEvent<const DCPtr&> OnTodaysChallengesFetch;
    static inline KitEvent<const DailyChallengePtr&, int> OnChallengeActionDone;
    static inline KitEvent<const DailyChallengePtr&, int> OnChallengeSkip;
    static inline KitEvent<const DailyChallengePtr&, int> OnNewChallengeArrive;

    platform::Ref<Retention> retention;

    void awake() override;
    void start() override;  // loads today's list and fetches

    static void Action(const std::string& actionId, int incrementBy);
    static void SkipChallenge(const std::string& challengeId);
    static void AddOnTodaysChallengeFetchListener(std::function<void(const DCPtr&)> listener);
    static void AddOnChallengeActionDoneListener(std::function<void(const DailyChallengePtr&, int)> listener);
    static void AddOnNewChallengeArriveListener(std::function<void(const DailyChallengePtr&, int)> listener);
    static void AddOnChallengeSkipListener(std::function<void(const DailyChallengePtr&, int)> listener);
    static bool HasActionId(const std::string& actionId);
    static bool HasChallengeId(const std::string& challengeId);
    static std::vector<TempChallenge> GetChallengesWithActionId(const std::string& actionId);
    static std::vector<TempChallenge> GetChallengesWithChallengeId(const std::string& challengeId);

    void FetchChallengesOnline(std::function<void(const DCPtr&)> onComplete);
    // The simulated server: a new batch once a day, each dated one day after the previous.
    platform::JsonValue UpdateAndGetSimServerFile();
    static void UpdateWithNewChallenges();
    static std::string Fetch(const std::string& filePath);
    static void Save(const std::string& json, const std::string& filePath);

    // A server document as challenges, without those today's list already holds; nothing when
    // the document is not a valid one (missing parts, non-string values, unreadable numbers).
    static std::optional<DC> ConvertServerDocument(const platform::JsonValue& document);
    // Today's list in its file form, and back (nothing when the text is not such a list).
    static std::string WriteTodays(const DC& list);
    static std::optional<DC> ReadTodays(const std::string& text);

    static void resetStatics();

private:
    void onFetched(const DCPtr& fetched);
    static void saveTodays();
    static bool refillSlot(DailyChallenge& slot, int index);
};

}  // namespace retention
