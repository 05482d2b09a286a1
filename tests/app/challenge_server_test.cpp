/*
 * Runs real ChallengeServers on loopback ports and checks their answers, headers, log lines and
 * connection handling. The fixture builds one schedule and starts a server whose clock reads now_,
 * so a test moves to the next day by adding seconds. Ordinary requests go through httplib;
 * RawConnection sends what such a client would not, such as malformed, pipelined or trickling
 * requests. A test that needs other options calls restart(), which replaces the server, so its
 * connections must be opened after that call.
 */
#include "app/challenge_server.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <thread>

#include "platform/core/engine.hpp"
#include "retention/web.hpp"
#include "tests/support/local_http_server.hpp"
#include "tests/support/raw_connection.hpp"

namespace app {
namespace {

using retention::ChallengeSchedule;

const char* kCatalogue = R"({"challenges":[
  {"challengeId":"coins10","name":"Collect 10 coins","actionId":"coin","maxProgress":"10","rewardId":"gems","rewardAmount":"5"},
  {"challengeId":"jump5","name":"Jump 5 times","actionId":"jump","maxProgress":"5","rewardId":"coins","rewardAmount":"50"},
  {"challengeId":"hop30","name":"Land 30 hops","actionId":"hop","maxProgress":"30","rewardId":"coins","rewardAmount":"80"},
  {"challengeId":"play3","name":"Play 3 games","actionId":"play","maxProgress":"3","rewardId":"coins","rewardAmount":"40"}]})";

using namespace std::chrono_literals;
using testsupport::RawConnection;

class ChallengeServerTest : public testing::Test {
protected:
    ChallengeServerTest() {
        std::string error;
        schedule_ = *ChallengeSchedule::fromCatalogue(kCatalogue, 3, error);
        restart({});
    }
    // Replaces the running server. The old one is destroyed before the new one is built, and the
    // clock in `o` is overwritten, so time comes from now_ whatever the caller set. The port can
    // change, which is why client() and exchange() ask the server for it on each call.
    void restart(ChallengeServerOptions o) {
        server_.reset();
        o.now = [this] { return now_.load(); };
        server_ = std::make_unique<ChallengeServer>(schedule_, o);
        EXPECT_TRUE(server_->start());
    }
    httplib::Client client() { return httplib::Client("127.0.0.1", server_->port()); }
    // The answer to one request sent as these bytes on a connection of its own.
    std::string exchange(const std::string& request) {
        RawConnection c(server_->port());
        c.send(request);
        return c.receiveAnswer(5s);
    }

    static constexpr std::int64_t kDay = 739245;
    // Atomic because the server may read the clock from its own threads while a test advances it.
    std::atomic<std::int64_t> now_{kDay * 86400 + 3600};  // 01:00 of the day
    ChallengeSchedule schedule_;
    // Declared last so that it is destroyed first, while now_, which its clock reads through the
    // fixture, still exists.
    std::unique_ptr<ChallengeServer> server_;
};

TEST_F(ChallengeServerTest, AnswersTheRootWithTodaysDocumentAndCacheHeaders) {
    auto c = client();
    auto res = c.Get("/");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, schedule_.documentText(kDay));
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
    // The day's 86400 seconds less the 3600 already gone leave 82800.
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

TEST_F(ChallengeServerTest, ARangeRequestGetsTheWholeDocument) {
    auto c = client();
    // Answered literally, these overlapping ranges would amount to one byte plus the document
    // twice; the server ignores the header and sends it once with 200.
    auto res = c.Get("/", {{"Range", "bytes=0-0,0-,0-"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, schedule_.documentText(kDay));
    EXPECT_FALSE(res->has_header("Accept-Ranges"));
    EXPECT_FALSE(res->has_header("Content-Range"));
}

TEST_F(ChallengeServerTest, IfNoneMatchFollowsHttpAndOtherMethodsAreNotAllowed) {
    auto c = client();
    const std::string etag = c.Get("/")->get_header_value("ETag");
    // A list matches when one tag in it does, a W/ prefix makes no difference, and * matches
    // whatever the document is, so all four forms yield 304.
    for (const std::string& tags : {etag, "W/" + etag, "\"other\", " + etag, std::string("*")}) {
        auto res = c.Get("/", {{"If-None-Match", tags}});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 304) << tags;
        EXPECT_EQ(res->get_header_value("ETag"), etag);
    }
    auto other = c.Get("/", {{"If-None-Match", "\"other\", W/\"more\""}});
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 200);

    auto head = c.Head("/");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->get_header_value("ETag"), etag);
    EXPECT_EQ(head->body, "");

    // BREW is not a standard HTTP method, yet it must get 405 like the known ones rather than 400.
    for (const char* method : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS", "BREW"}) {
        const std::string answer = exchange(std::string(method) + " / HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
        EXPECT_EQ(answer.rfind("HTTP/1.1 405 ", 0), 0u) << method << ": " << answer;
        EXPECT_NE(answer.find("\r\nAllow: GET, HEAD\r\n"), std::string::npos) << method;
    }
}

TEST_F(ChallengeServerTest, MalformedOrOversizedRequestsAreRefusedAndTheServerGoesOn) {
    EXPECT_EQ(exchange("HELLO\r\n\r\n").rfind("HTTP/1.1 400 ", 0), 0u);
    EXPECT_EQ(exchange("GET / HTTP/1.1\r\nX: " + std::string(20000, 'a') + "\r\n\r\n").rfind("HTTP/1.1 431 ", 0), 0u);
    // A body is not read: the answer comes and the connection closes.
    RawConnection c(server_->port());
    // Three of the 100000 announced bytes are sent, so a server waiting for the body would not
    // answer. Having left the body unread it must close, or later body bytes would be taken for
    // the next request.
    c.send("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\nabc");
    bool closed = false;
    const std::string answer = c.receive(5s, &closed);
    EXPECT_EQ(answer.rfind("HTTP/1.1 405 ", 0), 0u) << answer;
    EXPECT_NE(answer.find("Connection: close"), std::string::npos);
    EXPECT_TRUE(closed);
    // Two requests sent at once are answered in order on the one connection.
    RawConnection pipelined(server_->port());
    pipelined.send("GET /x HTTP/1.1\r\nHost: x\r\n\r\nGET / HTTP/1.1\r\nHost: x\r\n\r\n");
    const std::string first = pipelined.receiveAnswer(5s);
    EXPECT_EQ(first.rfind("HTTP/1.1 404 ", 0), 0u) << first;
    // One read may already hold both answers. The 404 is taken to have an empty body, so whatever
    // follows its blank line is the second answer; otherwise that one is read now.
    const std::string second = first.size() > first.find("\r\n\r\n") + 4 ? first.substr(first.find("\r\n\r\n") + 4)
                                                                       : pipelined.receiveAnswer(5s);
    EXPECT_EQ(second.rfind("HTTP/1.1 200 ", 0), 0u) << second;
    EXPECT_EQ(client().Get("/")->status, 200);
}

TEST_F(ChallengeServerTest, AnHttp10ClientKeepsItsConnectionOnlyWhenItAsks) {
    RawConnection kept(server_->port());
    // HTTP/1.0 closes after each answer by default. This header asks for the connection to stay;
    // the second request below leaves it out and so ends it.
    kept.send("GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n");
    std::string answer = kept.receiveAnswer(5s);
    EXPECT_NE(answer.find("\r\nConnection: keep-alive\r\n"), std::string::npos) << answer;
    kept.send("GET / HTTP/1.0\r\n\r\n");
    answer = kept.receiveAnswer(5s);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 ", 0), 0u) << answer;
    EXPECT_NE(answer.find("\r\nConnection: close\r\n"), std::string::npos) << answer;
    bool closed = false;
    kept.receive(5s, &closed);
    EXPECT_TRUE(closed);
}

TEST_F(ChallengeServerTest, RequestsAreLoggedOnlyWhenAskedAndNeverWithControlCharacters) {
    platform::LogCapture quiet;
    exchange("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(quiet.records().empty());

    ChallengeServerOptions o;
    o.logRequests = true;
    restart(o);
    platform::LogCapture logged;
    // Escapes sent as %0A or %1B stay as they are, while the raw bytes C2 9B are logged as %C2%9B.
    exchange("GET /%0A[error]%1B]0;title%07\xc2\x9b HTTP/1.1\r\nHost: x\r\n\r\n");
    // A raw escape byte makes the whole request unreadable: it gets 400, and the log shows a fixed
    // phrase instead of the target.
    exchange("GET /\x1b[2J HTTP/1.1\r\nHost: x\r\n\r\n");
    server_->stop();
    ASSERT_EQ(logged.records().size(), 2u);
    EXPECT_EQ(logged.records()[0].text, "Challenge server: GET /%0A[error]%1B]0;title%07%C2%9B 404 from 127.0.0.1");
    EXPECT_EQ(logged.records()[1].text, "Challenge server: (unreadable request) 400 from 127.0.0.1");
    for (const auto& r : logged.records())
        for (const char ch : r.text) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << r.text;
}

TEST_F(ChallengeServerTest, IdleAndSlowConnectionsAreClosedAtTheirDeadlines) {
    ChallengeServerOptions o;
    o.idleTimeout = 200ms;
    o.requestTimeout = 500ms;
    restart(o);
    RawConnection idle(server_->port());
    RawConnection kept(server_->port());
    kept.send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(kept.receiveAnswer(5s).rfind("HTTP/1.1 200 ", 0), 0u);

    // One byte every 50 ms keeps a connection busy but never makes the request whole in time.
    RawConnection slow(server_->port());
    // These are 241 bytes, so at 50 ms each the request would take about 12 seconds. The gaps stay
    // below the 200 ms idle limit, so it is the 500 ms request limit that must end it.
    const std::string request = "GET / HTTP/1.1\r\nHost: x\r\nUser-Agent: " + std::string(200, 'a') + "\r\n\r\n";
    bool closed = false;
    std::string answer;
    for (std::size_t i = 0; i < request.size() && !closed; ++i) {
        if (!slow.send(request.substr(i, 1))) break;
        answer += slow.receive(50ms, &closed);
    }
    EXPECT_TRUE(closed) << "a request trickling in for " << request.size() * 50 << " ms was still open";
    EXPECT_EQ(answer, "");

    for (RawConnection* c : {&idle, &kept}) {
        bool ended = false;
        EXPECT_EQ(c->receive(5s, &ended), "");
        EXPECT_TRUE(ended);
    }
}

TEST_F(ChallengeServerTest, AtTheConnectionCapTheLongestWaitingConnectionMakesRoom) {
    ChallengeServerOptions o;
    o.threads = 1;
    o.maxConnections = 4;
    // Far longer than the test runs, so a connection that closes here was closed for the cap and
    // not for its age.
    o.idleTimeout = 60s;
    restart(o);
    std::vector<RawConnection> open;
    for (int i = 0; i < 4; ++i) {
        open.emplace_back(server_->port());
        std::this_thread::sleep_for(20ms);  // accepted in this order
    }
    open[1].send("GET / HT");  // a request begun is not idle: the idle ones go first
    std::this_thread::sleep_for(20ms);
    auto res = client().Get("/");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    bool closed = false;
    open[0].receive(5s, &closed);
    EXPECT_TRUE(closed) << "the oldest idle connection is closed";
    // `closed` is still true from open[0], so this check relies on receive() setting it anew.
    // open[2] and open[3] are idle too, but have waited less long than open[0].
    for (int i : {1, 2, 3}) {
        open[i].receive(100ms, &closed);
        EXPECT_FALSE(closed) << i;
    }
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
    // Takes the port the first server was given, so the second must clash with it.
    same.port = first.port();
    ChallengeServer second(*schedule, same);
    EXPECT_FALSE(second.start());
}

TEST(ChallengeServerBindTest, TheUrlOfAnIpv6AddressHasBrackets) {
    std::string error;
    auto schedule = ChallengeSchedule::fromCatalogue(kCatalogue, 0, error);
    ChallengeServerOptions o;
    o.bind = "::1";
    ChallengeServer server(*schedule, o);
    if (!server.start()) GTEST_SKIP() << "no IPv6 loopback here";
    EXPECT_EQ(server.url(), "http://[::1]:" + std::to_string(server.port()) + "/");
    EXPECT_FALSE(server.reachableFromNetwork());
}

}  // namespace
}  // namespace app
