/*
 * Follows daily challenges over simulated days: a launch brings in a batch, actions and skips
 * change today's three slots, and a later launch refills them. The fixture runs the kit from a
 * generated local catalogue, and a derived fixture serves batches over HTTP. State passes between
 * launches through ServerChallenges.txt and TodaysChallenges.txt, so several tests write, delete
 * or damage those files between launches. Time moves by advanceClock, and batch dates are compared
 * in whole days of 86400 seconds.
 */
#include "retention/daily_challenges.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <set>

#include "platform/core/log.hpp"
#include "platform/services/services.hpp"
#include "platform/storage/json.hpp"
#include "retention/currency_manager.hpp"
#include "tests/retention/kit_fixture.hpp"
#include "tests/support/local_http_server.hpp"
#include "tests/support/nested_json.hpp"

namespace retention {
namespace {

using platform::JsonValue;
using platform::LogCapture;
using platform::LogLevel;

// Catalogue entries c1..cN, each advanced by its own action a1..aN, done after 2, paying 10 coins.
std::string catalogue(int count) {
    JsonValue list = JsonValue::array();
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        // Numbers are written as text because the document format wants them so: a bare 2 for
        // maxProgress is refused by ConvertServerDocument. The extra hint key belongs to no
        // challenge field and serves to show that entries are copied whole.
        list.push_back(JsonValue{{"challengeId", "c" + n}, {"name", "Challenge " + n}, {"actionId", "a" + n},
                                 {"maxProgress", "2"}, {"rewardId", "coins"}, {"rewardAmount", "10"},
                                 {"hint", "kept as it is"}});
    }
    return platform::writeJson(JsonValue{{"challenges", list}});
}

class DailyChallengesTest : public testing_kit::KitTest {
protected:
    // With `frames` 0 the run is created but not stepped, so a test can listen from the first frame.
    void launchChallenges(int mode = DailyChallenges::LOCALFILE, std::string host = "", int entries = 6,
                          int frames = 2) {
        launchKit([&](KitSettings& k) {
            k.currency.currencies = {testing_kit::currency("coins")};
            k.dailyChallenges.useDailyChallenges = true;
            k.dailyChallenges.tabType = mode;
            k.dailyChallenges.jsonFile = catalogue(entries);
            k.dailyChallenges.hostUrl = host;
        }, frames);
        // A listener is added at every launch, yet the first week test expects a single arrival
        // after its third one. The event must therefore start empty at a launch, or an arrival
        // would be recorded several times.
        DailyChallenges::OnNewChallengeArrive.add([this](const DailyChallengePtr& c, int i) {
            arrived.push_back(std::to_string(i) + ":" + c->challengeId);
            waitingAtArrival.push_back(DailyChallenges::serverChallanges->challenges.size());
        });
    }
    // Needs todaysChallenges to be set; a refused catalogue leaves it null, so tests of that case
    // check the pointer and do not call this.
    std::vector<DailyChallengePtr>& today() { return DailyChallenges::todaysChallenges->challenges; }
    // Completes today's challenge at this position.
    void complete(size_t i) { DailyChallenges::Action(today()[i]->actionId, 2); }
    // Keys come back in the document's own order, so comparing the result checks the order as well
    // as the names.
    static std::vector<std::string> keysOf(const JsonValue& object) {
        std::vector<std::string> keys;
        for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
        return keys;
    }
    std::vector<std::string> arrived;
    std::vector<size_t> waitingAtArrival;  // waiting challenges when each arrival was heard
};

TEST_F(DailyChallengesTest, AWeekOfTheSimulatedServer) {
    int fetched = 0;
    LogCapture log;
    launchChallenges();
    DailyChallenges::AddOnTodaysChallengeFetchListener([&](const DCPtr&) { ++fetched; });
    EXPECT_EQ(fetched, 1);  // replayed at once: today's list is known
    ASSERT_EQ(today().size(), 3u);
    const int64_t firstDate = nowSeconds();
    // A set drops repeats, so a size of 3 proves that no challenge fills two slots.
    std::set<std::string> ids;
    for (const auto& c : today()) {
        EXPECT_EQ(c->startDate, firstDate);
        ids.insert(c->challengeId);
    }
    EXPECT_EQ(ids.size(), 3u);

    // The simulated document: "startDate" first, entries copied unchanged (extra keys too).
    auto doc = platform::parseJsonObject(file("ServerChallenges.txt"), "test");
    ASSERT_TRUE(doc);
    EXPECT_EQ(keysOf(*doc), (std::vector<std::string>{"startDate", "challenges"}));
    EXPECT_EQ((*doc)["challenges"][0]["hint"], "kept as it is");
    EXPECT_EQ(file("ServerChallenges.txt").back(), '\n');
    // Today's list: the record's fields in declaration order, typed.
    auto todays = platform::parseJsonObject(file("TodaysChallenges.txt"), "test");
    ASSERT_TRUE(todays);
    EXPECT_EQ(keysOf((*todays)["challenges"][0]),
              (std::vector<std::string>{"name", "challengeId", "actionId", "progress", "maxProgress", "completed",
                                        "skipped", "startDate", "rewardId", "rewardAmount"}));
    // The simulated document holds its date as text, while the saved list must hold a number.
    EXPECT_TRUE((*todays)["challenges"][0]["startDate"].is_number_integer());

    // Later the same day: nothing new.
    complete(0);
    complete(1);
    advanceClock(3600);
    // Cleared so that the warning looked for below can come from the second launch alone.
    log.clear();
    launchChallenges();
    EXPECT_TRUE(log.contains(LogLevel::Warning, "No Challenges on Server!"));
    EXPECT_TRUE(today()[0]->completed);
    EXPECT_EQ(today()[2]->startDate, firstDate);

    // Next day: the two finished slots are refilled, the open one stays, one entry waits.
    advanceClock(86400);
    log.clear();
    launchChallenges();
    EXPECT_TRUE(log.contains(LogLevel::Info, "Completed 0"));
    EXPECT_TRUE(log.contains(LogLevel::Info, "Completed 1"));
    EXPECT_EQ(today()[0]->startDate, firstDate + 86400);
    EXPECT_EQ(today()[1]->startDate, firstDate + 86400);
    EXPECT_EQ(today()[2]->startDate, firstDate);
    EXPECT_FALSE(today()[0]->completed);
    ASSERT_EQ(DailyChallenges::serverChallanges->challenges.size(), 1u);
    // The id is copied before the skip, because the skip takes this entry off the waiting list.
    const std::string waiting = DailyChallenges::serverChallanges->challenges[0]->challengeId;
    // The waiting entry is from a newer batch than the open one, so it takes the slot at once. The
    // slot then holds a fresh challenge, which is why skipped reads false afterwards.
    DailyChallenges::SkipChallenge(today()[2]->challengeId);
    EXPECT_EQ(arrived, std::vector<std::string>{"2:" + waiting});
    EXPECT_EQ(waitingAtArrival, std::vector<size_t>{1});  // heard before it left the waiting list
    EXPECT_TRUE(DailyChallenges::serverChallanges->challenges.empty());
    EXPECT_EQ(today()[2]->challengeId, waiting);
    EXPECT_FALSE(today()[2]->skipped);

    // Five more days, finishing everything each day: every slot is refilled by the newer batch.
    int64_t date = firstDate + 86400;
    // Nothing waits when the three are completed, so the finished ones stay in place until the
    // next launch. That batch of three then fills the three slots and again leaves the waiting
    // list empty.
    for (int day = 2; day < 7; ++day) {
        for (size_t i = 0; i < 3; ++i) complete(i);
        EXPECT_EQ(CurrencyManager::GetCurrencyDetails("coins").quantity % 10, 0);
        advanceClock(86400);
        launchChallenges();
        date += 86400;
        ASSERT_EQ(today().size(), 3u);
        for (const auto& c : today()) {
            EXPECT_EQ(c->startDate, date) << "day " << day;
            EXPECT_FALSE(c->completed);
        }
        EXPECT_TRUE(DailyChallenges::serverChallanges->challenges.empty());
    }
    // Two completions on the first day and three on each of five later days make 17, so 170 coins.
    // The skipped challenge paid nothing.
    EXPECT_EQ(CurrencyManager::GetCurrencyDetails("coins").quantity, 10 * (2 + 3 * 5));
}

// A skipped slot is refilled at a later launch only by a batch newer than its own; challenges
// of its own date may wait, but never take its place.
TEST_F(DailyChallengesTest, ASkippedChallengeIsRefilledAtLaunchOnlyFromANewerBatch) {
    launchChallenges();
    const int64_t day1 = today()[1]->startDate;
    const std::string skipped = today()[1]->challengeId;
    DailyChallenges::SkipChallenge(skipped);  // nothing waits yet: the slot stays skipped
    ASSERT_TRUE(today()[1]->skipped);

    JsonValue sameDate = JsonValue::array();
    const JsonValue all = *platform::parseJsonObject(catalogue(6), "test");
    // Six catalogue entries less the three in today's list leave three with ids the player does
    // not have yet.
    for (const auto& entry : all["challenges"]) {
        bool inToday = false;
        for (const auto& c : today()) inToday = inToday || c->challengeId == entry["challengeId"];
        if (!inToday) sameDate.push_back(entry);
    }
    // Stands in for a batch that carries the same date as the open slots, with the date as text as
    // the format requires.
    writeFile("ServerChallenges.txt",
              platform::writeJson(JsonValue{{"startDate", std::to_string(day1)}, {"challenges", sameDate}}) + "\n");
    // One hour is less than a day, so the launch keeps the planted document and does not replace
    // it with a new batch.
    advanceClock(3600);
    launchChallenges();
    EXPECT_EQ(DailyChallenges::serverChallanges->challenges.size(), 3u);  // they wait ...
    EXPECT_EQ(today()[1]->challengeId, skipped);                          // ... but do not refill
    EXPECT_TRUE(today()[1]->skipped);

    // The planted batch is now over a day old, so a batch dated day1 + 86400 follows. Being newer
    // than the skipped challenge, it may refill slot 1.
    advanceClock(86400);
    launchChallenges();
    EXPECT_FALSE(today()[1]->skipped);
    EXPECT_EQ(today()[1]->startDate, day1 + 86400);
    EXPECT_EQ(today()[0]->startDate, day1);  // open challenges carry over
    EXPECT_EQ(today()[2]->startDate, day1);
}

TEST_F(DailyChallengesTest, AnAbsentPlayerGetsOneBatchPerLaunchEachADayLater) {
    launchChallenges();
    const int64_t first = nowSeconds();
    // Three days have passed, but the new date is counted from the stored document and not from
    // the clock. The first launch gives first + 86400 and the next, with no time added, first +
    // 172800.
    advanceClock(3 * 86400 + 100);
    launchChallenges();
    auto doc = platform::parseJsonObject(file("ServerChallenges.txt"), "test");
    EXPECT_EQ((*doc)["startDate"], std::to_string(first + 86400));
    launchChallenges();
    doc = platform::parseJsonObject(file("ServerChallenges.txt"), "test");
    EXPECT_EQ((*doc)["startDate"], std::to_string(first + 2 * 86400));
}

TEST_F(DailyChallengesTest, AnUpdatedSimulatedDocumentKeepsItsKeyOrder) {
    const int64_t yesterday = nowSeconds() - 86400;
    // The keys are deliberately in another order than the simulated server writes them, with one
    // it does not know. An update must replace the values in place and keep note.
    writeFile("ServerChallenges.txt", "{\"challenges\":[],\"note\":\"mine\",\"startDate\":\"" +
                                          std::to_string(yesterday) + "\"}\n");
    launchChallenges();
    auto doc = platform::parseJsonObject(file("ServerChallenges.txt"), "test");
    ASSERT_TRUE(doc);
    EXPECT_EQ(keysOf(*doc), (std::vector<std::string>{"challenges", "note", "startDate"}));
    EXPECT_EQ((*doc)["startDate"], std::to_string(yesterday + 86400));
    EXPECT_EQ((*doc)["challenges"].size(), 3u);
}

TEST_F(DailyChallengesTest, CataloguesNeedThreeEntries) {
    LogCapture log;
    launchChallenges(DailyChallenges::LOCALFILE, "", 2);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Challenges must be more than 3"));
    EXPECT_FALSE(DailyChallenges::todaysChallenges);
    advanceClock(1);
    // A day has three slots, so three entries are the smallest catalogue that can fill it.
    launchChallenges(DailyChallenges::LOCALFILE, "", 3);
    EXPECT_EQ(today().size(), 3u);
}

TEST_F(DailyChallengesTest, ActionsCompleteOncePayOnceAndAlwaysSave) {
    launchChallenges();
    const std::string action = today()[0]->actionId;
    std::vector<std::string> done;
    DailyChallenges::AddOnChallengeActionDoneListener([&](const DailyChallengePtr& c, int i) {
        done.push_back(std::to_string(i) + ":" + std::to_string(int(c->progress)));
    });
    DailyChallenges::Action(action, 1);
    // 1 + 6 gives 7, well past the maximum of 2. The progress is not cut back, and the overshoot
    // still completes the challenge once and pays 10 coins once.
    DailyChallenges::Action(action, 6);
    EXPECT_EQ(done, (std::vector<std::string>{"0:1", "0:7"}));
    EXPECT_TRUE(today()[0]->completed);
    EXPECT_FLOAT_EQ(today()[0]->progress, 7);
    EXPECT_EQ(CurrencyManager::GetCurrencyDetails("coins").quantity, 10);
    // With the file gone, finding it again after the next action proves that the list is saved
    // even when the challenge was already complete.
    std::filesystem::remove(dir_ / "TodaysChallenges.txt");
    LogCapture log;
    DailyChallenges::Action(action, 1);
    EXPECT_TRUE(log.contains(LogLevel::Info, action + " Already Completed"));
    EXPECT_EQ(CurrencyManager::GetCurrencyDetails("coins").quantity, 10);
    EXPECT_TRUE(exists("TodaysChallenges.txt"));
    DailyChallenges::SkipChallenge(today()[0]->challengeId);
    EXPECT_TRUE(log.contains(LogLevel::Warning, today()[0]->challengeId + " Challenge already completed! Can't skip now"));
    EXPECT_FALSE(today()[0]->skipped);
    DailyChallenges::Action("nothing", 1);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "No Action Id found!"));
}

TEST_F(DailyChallengesTest, UnreadableFilesAreKeptAsideAndTreatedAsMissing) {
    // This text is valid JSON with a field of the wrong type, while the server file is not JSON at
    // all. Both kinds of damage must lead to the same result.
    writeFile("TodaysChallenges.txt", "{\"challenges\":[{\"progress\":\"half\"}]}");
    writeFile("ServerChallenges.txt", "{ torn");
    launchChallenges();
    // The copy must hold the original bytes, so the unreadable content is not lost when a new list
    // is written.
    EXPECT_EQ(file("TodaysChallenges.txt.corrupt"), "{\"challenges\":[{\"progress\":\"half\"}]}");
    EXPECT_EQ(file("ServerChallenges.txt.corrupt"), "{ torn");
    EXPECT_EQ(today().size(), 3u);
    EXPECT_EQ(today()[0]->startDate, nowSeconds());
}

// Text nested 100,000 deep used to exhaust the stack before the keeping-aside could run.
TEST_F(DailyChallengesTest, DeeplyNestedFilesAreKeptAsideLikeAnyUnreadableOne) {
    // The challenges key is present and well formed, so the depth is what makes this text
    // unreadable.
    const std::string deep = test_support::objectWithDeepPad(100000, R"("challenges":[])");
    writeFile("TodaysChallenges.txt", deep);
    writeFile("ServerChallenges.txt", deep);
    LogCapture log;
    launchChallenges();
    EXPECT_EQ(file("TodaysChallenges.txt.corrupt"), deep);
    EXPECT_EQ(file("ServerChallenges.txt.corrupt"), deep);
    EXPECT_EQ(today().size(), 3u);
    bool said = false;
    // Searches for a part of the message, since the text around it is not fixed here; one matching
    // record is enough.
    for (const auto& r : log.records()) said = said || r.text.find("nested deeper than 64 levels") != std::string::npos;
    EXPECT_TRUE(said);
}

TEST_F(DailyChallengesTest, ADeeplyNestedCatalogueIsRefused) {
    LogCapture log;
    // Calls launchKit directly because launchChallenges builds its own catalogue and takes only
    // the entry count.
    launchKit([&](KitSettings& k) {
        k.currency.currencies = {testing_kit::currency("coins")};
        k.dailyChallenges.useDailyChallenges = true;
        k.dailyChallenges.tabType = DailyChallenges::LOCALFILE;
        k.dailyChallenges.jsonFile = test_support::objectWithDeepPad(100000, R"("challenges":[])");
    });
    EXPECT_TRUE(log.contains(LogLevel::Warning,
                             "challenge catalogue: nested deeper than 64 levels; the document is refused"));
    EXPECT_FALSE(DailyChallenges::todaysChallenges);
}

TEST(DailyChallengesDocumentTest, BadServerDocumentsAreRefusedWhole) {
    const std::string good = R"({"challengeId":"c","name":"n","actionId":"a","maxProgress":"2.5","rewardId":"coins","rewardAmount":"3"})";
    // The rows cover missing keys, a date given as a number, a date beyond the 64-bit range, and a
    // date that is no number. The entry rows cover a maxProgress that is not text or not numeric,
    // and a reward that is fractional or negative. One bad entry refuses the whole document.
    const char* bad[] = {
        "{}",
        R"({"startDate":"5"})",
        R"({"startDate":5,"challenges":[]})",
        R"({"startDate":"99999999999999999999","challenges":[]})",
        R"({"startDate":"soon","challenges":[]})",
        R"({"startDate":"5","challenges":[{"challengeId":"c","name":"n","actionId":"a","maxProgress":2,"rewardId":"coins","rewardAmount":"3"}]})",
        R"({"startDate":"5","challenges":[{"challengeId":"c","name":"n","actionId":"a","maxProgress":"lots","rewardId":"coins","rewardAmount":"3"}]})",
        R"({"startDate":"5","challenges":[{"challengeId":"c","name":"n","actionId":"a","maxProgress":"2","rewardId":"coins","rewardAmount":"1.5"}]})",
        R"({"startDate":"5","challenges":[{"challengeId":"c","name":"n","actionId":"a","maxProgress":"2","rewardId":"coins","rewardAmount":"-4"}]})",
    };
    platform::LogCapture log;
    for (const char* text : bad) {
        auto doc = platform::parseJson(text, "test");
        // Each text must parse as JSON, so that the refusal below comes from the conversion and
        // not from the parser.
        ASSERT_TRUE(doc) << text;
        EXPECT_FALSE(DailyChallenges::ConvertServerDocument(*doc)) << text;
    }
    auto ok = platform::parseJson(std::string(R"({"startDate":"5","challenges":[)") + good + "]}", "test");
    auto list = DailyChallenges::ConvertServerDocument(*ok);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->challenges.size(), 1u);
    // maxProgress may be a fraction, whereas the table above shows that a rewardAmount of 1.5 is
    // refused.
    EXPECT_FLOAT_EQ(list->challenges[0]->maxProgress, 2.5f);
    EXPECT_EQ(list->challenges[0]->rewardAmount, 3);
    // Entries carry no date of their own; the challenge takes the date of its document.
    EXPECT_EQ(list->challenges[0]->startDate, 5);
}

// The server mode against a real HTTP server that publishes one batch per day.
class DailyChallengesServerTest : public DailyChallengesTest {
protected:
    void SetUp() override {
        DailyChallengesTest::SetUp();
        // The handler is registered before the server starts. It takes the lock because requests
        // are answered on another thread while a test may be publishing.
        server_.server.Get("/", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            if (failing_) {
                res.status = 500;
                return;
            }
            res.set_content(document_, "application/json");
        });
        server_.start();
    }
    void publish(int64_t startDate, int firstEntry) {
        JsonValue list = JsonValue::array();
        for (int i = firstEntry; i < firstEntry + 3; ++i) {
            const std::string n = std::to_string(i);
            list.push_back(JsonValue{{"challengeId", "s" + n}, {"name", "Server " + n}, {"actionId", "a" + n},
                                     {"maxProgress", "1"}, {"rewardId", "coins"}, {"rewardAmount", "5"}});
        }
        // The list is built before the lock is taken, so a request waits for the final write and
        // then sees the old document or the new one, never a mixture.
        std::lock_guard lock(mutex_);
        document_ = platform::writeJson(JsonValue{{"startDate", std::to_string(startDate)}, {"challenges", list}});
    }
    // A launch in server mode that waits for the fetch to come back (or fail).
    bool launchAndFetch() {
        int fetched = 0;
        // Zero frames leave time to register the listener before the first step can begin a fetch.
        launchChallenges(DailyChallenges::SERVERFILE, server_.url("/"), 6, 0);
        // Added to the event itself, because AddOnTodaysChallengeFetchListener replays a known
        // list at once and would count as a fetch that never happened.
        DailyChallenges::OnTodaysChallengesFetch.add([&](const DCPtr&) { ++fetched; });
        const bool got = testsupport::stepUntil(*engine_, [&] { return fetched > 0; });
        // The listener refers to the local counter, so it has to go before this function returns.
        DailyChallenges::OnTodaysChallengesFetch.clear();
        return got;
    }
    testsupport::LocalHttpServer server_;
    std::mutex mutex_;
    std::string document_;
    bool failing_ = false;
};

TEST_F(DailyChallengesServerTest, AWeekOfServerBatches) {
    int64_t date = nowSeconds();
    publish(date, 0);
    ASSERT_TRUE(launchAndFetch());
    EXPECT_EQ(today()[0]->challengeId, "s0");
    EXPECT_EQ(today()[0]->startDate, date);
    for (int day = 1; day < 7; ++day) {
        // Slot 1 is left open on purpose. On day 1 the batch s3, s4, s5 puts s3 in slot 0 and s4
        // in slot 2, and s5 waits.
        complete(0);
        complete(2);
        advanceClock(86400);
        date += 86400;
        publish(date, 3 * day);
        ASSERT_TRUE(launchAndFetch()) << "day " << day;
        EXPECT_EQ(today()[0]->challengeId, "s" + std::to_string(3 * day));
        EXPECT_EQ(today()[0]->startDate, date);
        EXPECT_EQ(today()[2]->challengeId, "s" + std::to_string(3 * day + 1));
        // The open challenge carries over; the third new one waits for the next finished slot.
        EXPECT_FALSE(today()[1]->completed);
        ASSERT_EQ(DailyChallenges::serverChallanges->challenges.size(), 1u);
        // Completing the open challenge lets the waiting one in immediately, without another
        // launch, so the next day again starts with an empty waiting list.
        complete(1);
        EXPECT_EQ(today()[1]->challengeId, "s" + std::to_string(3 * day + 2));
        EXPECT_EQ(arrived.back(), "1:s" + std::to_string(3 * day + 2));
    }
}

// A failed fetch, or a hostile answer nested 100,000 deep (which used to crash every launch), keeps today's list.
TEST_F(DailyChallengesServerTest, AFailedOrRefusedFetchKeepsTodaysList) {
    struct Case {
        const char* what;
        bool failing;
        std::string document;
        const char* warning;
    };
    // A null warning means that no log line is checked. The deep document has both required keys,
    // so its nesting is what gets it refused.
    const Case cases[] = {
        {"an error status", true, "", nullptr},
        {"a document nested too deep", false,
         test_support::objectWithDeepPad(100000, R"("startDate":"1","challenges":[])"),
         "Web response: nested deeper than 64 levels; the document is refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        failing_ = false;
        // Every case first needs a good fetch, so that there is a saved list to lose.
        publish(nowSeconds(), 0);
        ASSERT_TRUE(launchAndFetch());
        const std::string saved = file("TodaysChallenges.txt");
        {
            std::lock_guard lock(mutex_);
            failing_ = c.failing;
            if (!c.document.empty()) document_ = c.document;
        }
        advanceClock(86400);
        LogCapture log;
        int fetched = 0;
        launchChallenges(DailyChallenges::SERVERFILE, server_.url("/"), 6, 0);
        DailyChallenges::OnTodaysChallengesFetch.add([&](const DCPtr&) { ++fetched; });
        // The first frame must run before the wait, since a count of zero requests would otherwise
        // be true before the fetch had begun. The two frames after the wait give a result time to
        // be handled before fetched is checked.
        step(1);
        ASSERT_TRUE(testsupport::stepUntil(*engine_, [&] { return engine_->services().http->inFlight() == 0; }));
        step(2);
        DailyChallenges::OnTodaysChallengesFetch.clear();
        EXPECT_EQ(fetched, 0);
        if (c.warning) {
            EXPECT_TRUE(log.contains(LogLevel::Warning, c.warning));
        }
        EXPECT_EQ(today()[0]->challengeId, "s0");
        // Comparing the whole text shows that a failed fetch changes nothing in the saved list,
        // dates included.
        EXPECT_EQ(file("TodaysChallenges.txt"), saved);
    }
}

}  // namespace
}  // namespace retention
