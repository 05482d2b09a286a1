#include "app/challenge_server.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>

#include "platform/core/engine.hpp"
#include "retention/web.hpp"
#include "tests/support/local_http_server.hpp"

namespace app {
namespace {

using retention::ChallengeSchedule;

const char* kCatalogue = R"({"challenges":[
  {"challengeId":"coins10","name":"Collect 10 coins","actionId":"coin","maxProgress":"10","rewardId":"gems","rewardAmount":"5"},
  {"challengeId":"jump5","name":"Jump 5 times","actionId":"jump","maxProgress":"5","rewardId":"coins","rewardAmount":"50"},
  {"challengeId":"hop30","name":"Land 30 hops","actionId":"hop","maxProgress":"30","rewardId":"coins","rewardAmount":"80"},
  {"challengeId":"play3","name":"Play 3 games","actionId":"play","maxProgress":"3","rewardId":"coins","rewardAmount":"40"}]})";

class ChallengeServerTest : public testing::Test {
protected:
    ChallengeServerTest() {
        std::string error;
        schedule_ = *ChallengeSchedule::fromCatalogue(kCatalogue, 3, error);
        ChallengeServerOptions o;
        o.now = [this] { return now_.load(); };
        server_ = std::make_unique<ChallengeServer>(schedule_, o);
        EXPECT_TRUE(server_->start());
    }
    httplib::Client client() { return httplib::Client("127.0.0.1", server_->port()); }

    static constexpr std::int64_t kDay = 739245;
    std::atomic<std::int64_t> now_{kDay * 86400 + 3600};  // 01:00 of the day
    ChallengeSchedule schedule_;
    std::unique_ptr<ChallengeServer> server_;
};

TEST_F(ChallengeServerTest, AnswersTheRootWithTodaysDocumentAndCacheHeaders) {
    auto c = client();
    auto res = c.Get("/");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, schedule_.documentText(kDay));
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(res->get_header_value("Cache-Control"), "public, max-age=82800");  // until the day ends
    const std::string etag = res->get_header_value("ETag");
    EXPECT_EQ(etag, ChallengeSchedule::etagOf(res->body));

    auto again = c.Get("/", {{"If-None-Match", etag}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 304);
    EXPECT_EQ(again->body, "");

    now_ += 86400;  // the next day: a new document, the old validator no longer matches
    auto next = c.Get("/", {{"If-None-Match", etag}});
    ASSERT_TRUE(next);
    EXPECT_EQ(next->status, 200);
    EXPECT_EQ(next->body, schedule_.documentText(kDay + 1));
    EXPECT_NE(next->get_header_value("ETag"), etag);

    auto other = c.Get("/other");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 404);
}

TEST_F(ChallengeServerTest, TheKitsWebClientReceivesTheDocument) {
    platform::Engine engine;
    engine.createObject("Web").addComponent<retention::Web>();
    engine.step(1.0f / 60.0f);
    std::optional<platform::JsonValue> got;
    retention::Web::Get("http://127.0.0.1:" + std::to_string(server_->port()) + "/",
                        [&](const std::optional<platform::JsonValue>& v) { got = v.value_or(platform::JsonValue()); });
    ASSERT_TRUE(testsupport::stepUntil(engine, [&] { return got.has_value(); }));
    ASSERT_TRUE(got->is_object());
    EXPECT_EQ((*got)["startDate"], std::to_string(kDay * 86400));
    EXPECT_EQ((*got)["challenges"].size(), 3u);
}

TEST(ChallengeServerBindTest, AnAddressInUseIsReportedNotServed) {
    std::string error;
    auto schedule = ChallengeSchedule::fromCatalogue(kCatalogue, 0, error);
    ChallengeServer first(*schedule, {});
    ASSERT_TRUE(first.start());
    ChallengeServerOptions same;
    same.port = first.port();
    ChallengeServer second(*schedule, same);
    EXPECT_FALSE(second.start());
}

}  // namespace
}  // namespace app
