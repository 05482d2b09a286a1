/*
 * Sends requests through the static Web calls, mostly to a real HTTP server on the local machine,
 * and checks what the callback receives and what is logged. A request leaves at once but its
 * answer is handed over in a later engine frame, so the tests keep stepping the engine until the
 * callback has run or the client has nothing in flight. A body that is not a JSON object calls
 * back with nothing, while a failed request is only logged. The last test uses a recording client
 * instead, to choose the order of the answers itself.
 */
#include "retention/web.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/services/fakes/recording_http_client.hpp"
#include "platform/services/services.hpp"
#include "tests/support/local_http_server.hpp"

namespace retention {
namespace {

using platform::JsonValue;
using platform::LogLevel;
using testsupport::stepUntil;

// What the callback received: not called, called with nothing, called with an object.
struct Outcome {
    bool called = false;
    std::optional<JsonValue> value;
    // The returned function keeps a pointer to this Outcome, so the Outcome has to stay in place
    // until the request has ended or can no longer call back.
    OnRequest callback() {
        return [this](const std::optional<JsonValue>& v) {
            called = true;
            value = v;
        };
    }
};

class WebTest : public testing::Test {
protected:
    // The routes are registered before the server starts, and the Web component gets one frame to
    // become active before a test uses the static calls.
    WebTest() {
        auto& s = server_.server;
        s.Get("/object", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"startDate":"42","challenges":[]})", "application/json");
        });
        s.Get("/array", [](const httplib::Request&, httplib::Response& res) { res.set_content("[1,2]", "application/json"); });
        s.Get("/invalid", [](const httplib::Request&, httplib::Response& res) { res.set_content("not json {", "text/plain"); });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            // The body is a valid object on purpose: only the 404 status can be what keeps it from
            // the callback.
            res.set_content(R"({"error":"none here"})", "application/json");
        });
        s.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            // Well beyond the 300 ms limit the failure test sets, so the client gives up before
            // the answer comes.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            res.set_content("{}", "application/json");
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            // Makes a body of 4010 bytes: 8 before the padding, 4000 of it, and 2 after. That is
            // over the limit of 1024 used in the failure test.
            res.set_content("{\"pad\":\"" + std::string(4000, 'x') + "\"}", "application/json");
        });
        s.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(gateMutex_);
            // Holds the answer back until release() is called. The condition is checked before
            // waiting, so a release that came first is not missed, and the 5 seconds keep a
            // handler from blocking forever.
            gateOpen_.wait_for(lock, std::chrono::seconds(5), [this] { return released_; });
            res.set_content(R"({"held":true})", "application/json");
        });
        // Returns the request as JSON, so a test can check what really went over the wire. For
        // multipart requests the fields are listed under "parts".
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            JsonValue out = JsonValue::object();
            out["method"] = req.method;
            out["contentType"] = req.get_header_value("Content-Type");
            out["token"] = req.get_header_value("X-Token");
            out["body"] = req.body;
            JsonValue files = JsonValue::array();
            for (const auto& [name, part] : req.files)
                files.push_back({{"name", name}, {"filename", part.filename}, {"content", part.content}});
            out["parts"] = files;
            res.set_content(platform::writeJson(out), "application/json");
        };
        s.Post("/echo", echo);
        s.Put("/echo", echo);
        server_.start();

        auto& web = engine_.createObject("Web").addComponent<Web>();
        web_ = &web;
        engine_.step(1.0f / 60.0f);
    }
    // Opens the gate before the members are destroyed, so a handler still waiting in /hold does
    // not delay the end of the test.
    ~WebTest() override { release(); }

    void release() {
        // The flag changes under the same mutex the handler waits with; otherwise the wake-up
        // could fall between its check and its wait. The gate stays open afterwards, so calling
        // this twice does no harm.
        std::lock_guard lock(gateMutex_);
        released_ = true;
        gateOpen_.notify_all();
    }
    void useClient(platform::HttpSettings settings) {
        engine_.services().http = std::make_unique<platform::CurlHttpClient>(settings);
    }
    // The echoed request of a POST or PUT, once it came back.
    JsonValue echoed(Outcome& o) {
        EXPECT_TRUE(stepUntil(engine_, [&] { return o.called; }));
        EXPECT_TRUE(o.value.has_value());
        // An empty object stands in when nothing came back, so the test goes on to report plain
        // mismatches rather than failing on an empty optional.
        return o.value.value_or(JsonValue::object());
    }

    testsupport::LocalHttpServer server_;
    platform::Engine engine_;
    Web* web_ = nullptr;
    std::mutex gateMutex_;
    std::condition_variable gateOpen_;
    bool released_ = false;
};

TEST_F(WebTest, GetHandsOverOnlyATopLevelObjectAfterLoggingTheCallAndTheBody) {
    struct Case {
        const char* path;
        const char* body;
        bool object;
    };
    // The array is valid JSON and the third body is not, yet both end the same way: the callback
    // runs and gets no value.
    for (const Case& c : {Case{"/object", R"({"startDate":"42","challenges":[]})", true}, Case{"/array", "[1,2]", false},
                          Case{"/invalid", "not json {", false}}) {
        SCOPED_TRACE(c.path);
        platform::LogCapture logs;
        Outcome o;
        EXPECT_TRUE(Web::Get(server_.url(c.path), o.callback()));
        EXPECT_FALSE(o.called);  // never inside the call
        ASSERT_TRUE(stepUntil(engine_, [&] { return o.called; }));
        EXPECT_EQ(o.value.has_value(), c.object);
        if (c.object) {
            EXPECT_EQ((*o.value)["startDate"], "42");
        }

        const auto& lines = logs.records();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0].level, LogLevel::Info);
        EXPECT_EQ(lines[0].text, "Calling:: " + server_.url(c.path));
        EXPECT_TRUE(logs.contains(LogLevel::Info, c.body));
    }
}

TEST_F(WebTest, FailuresLogTheErrorTextAndNeverCallBack) {
    testsupport::LocalHttpServer closed;
    closed.start();
    // Starting the server yields a real address, and stopping it again leaves nothing listening
    // there, so the connection is refused.
    const std::string refusedUrl = closed.url("/object");
    closed.stop();

    struct Case {
        std::string url;
        std::string errorStart;  // the logged error text starts so
    };
    const std::vector<Case> cases = {
        {server_.url("/missing"), "HTTP/1.1 404 Not Found"},
        {refusedUrl, "Failed to connect"},
        {server_.url("/slow"), "Operation timed out"},
        {server_.url("/big"), "Response larger than 1024 bytes"},
        {"ftp://127.0.0.1/file", "Protocol \"ftp\" not supported"},
    };
    // Each limit is hit by one of the cases: 300 ms against the 1500 ms of /slow, and 1024 bytes
    // against the 4010 of /big.
    useClient({.maxResponseBytes = 1024, .timeoutMs = 300, .connectTimeoutMs = 300, .maxRedirects = 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        platform::LogCapture logs;
        Outcome o;
        Web::Get(c.url, o.callback());
        // Waits for the client to run empty, because a failed request gives no callback to wait
        // for. The three frames that follow give a wrong, late callback the chance to show up.
        ASSERT_TRUE(stepUntil(engine_, [&] { return engine_.services().http->inFlight() == 0; }));
        for (int i = 0; i < 3; ++i) engine_.step(1.0f / 60.0f);
        EXPECT_FALSE(o.called);
        const auto& lines = logs.records();
        // Exactly two lines: the call and the error. A third would mean the failure was reported
        // twice or the body was logged as well.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].text, "Calling:: " + c.url);
        EXPECT_EQ(lines[1].level, LogLevel::Info);
        // rfind with position 0 can only match at the start, so this compares the beginning and
        // leaves the rest of the error text open.
        EXPECT_EQ(lines[1].text.rfind(c.errorStart, 0), 0u) << lines[1].text;
    }
}

TEST_F(WebTest, PostSendsAUrlEncodedFormUnlessAFieldCarriesData) {
    Outcome plain;
    Web::Post(server_.url("/echo"), {Param("key", "value")}, plain.callback());
    JsonValue got = echoed(plain);
    EXPECT_EQ(got["method"], "POST");
    EXPECT_EQ(got["contentType"], "application/x-www-form-urlencoded");
    EXPECT_EQ(got["body"], "key=value");

    Outcome escaped;
    // The space becomes %20 and the ampersand %26, which would otherwise start a new field. An
    // empty value still sends its name and the equals sign.
    Web::Post(server_.url("/echo"), {Param("name", "a b&c"), Param("empty", "")}, escaped.callback());
    EXPECT_EQ(echoed(escaped)["body"], "name=a%20b%26c&empty=");

    Outcome none;
    Web::Post(server_.url("/echo"), std::vector<Param>{}, none.callback());
    EXPECT_EQ(echoed(none)["body"], "");

    Outcome multipart;
    // The zero byte in the middle would cut the content short wherever it was handled as a C
    // string.
    const std::vector<std::uint8_t> bytes = {'P', 'N', 'G', 0, 1, 2};
    Web::Post(server_.url("/echo"), {Header("X-Token", "t-1")},
              {Param("player", "ann"), Param("shot", "screenshot.png", bytes)}, multipart.callback());
    got = echoed(multipart);
    // Only the start is compared, because the boundary is generated for the request.
    EXPECT_EQ(got["contentType"].get<std::string>().rfind("multipart/form-data; boundary=", 0), 0u);
    EXPECT_EQ(got["token"], "t-1");
    JsonValue parts = got["parts"];
    ASSERT_EQ(parts.size(), 2u);
    // "player" is sent first and also sorts before "shot", so the indexes hold whether the parts
    // keep their order or are sorted by name.
    EXPECT_EQ(parts[0]["name"], "player");
    EXPECT_EQ(parts[0]["filename"], "");
    EXPECT_EQ(parts[0]["content"], "ann");
    EXPECT_EQ(parts[1]["name"], "shot");
    EXPECT_EQ(parts[1]["filename"], "screenshot.png");
    EXPECT_EQ(parts[1]["content"], std::string(bytes.begin(), bytes.end()));
}

TEST_F(WebTest, PutSendsTheRawUtf8BodyAndTheHeaders) {
    // Holds a two-byte and a three-byte UTF-8 character, written as escapes so the test does not
    // depend on the encoding of the source file.
    const std::string json = "{\"name\":\"Zo\xC3\xAB \xE2\x9C\x93\"}";
    Outcome typed;
    Web::Put(server_.url("/echo"), {Header("X-Token", "abc")}, json, typed.callback());
    JsonValue got = echoed(typed);
    EXPECT_EQ(got["method"], "PUT");
    EXPECT_EQ(got["body"], json);
    EXPECT_EQ(got["token"], "abc");
    EXPECT_EQ(got["contentType"], "application/json; charset=utf-8");

    Outcome own;
    // A content type given by the caller replaces the JSON default instead of being sent beside
    // it.
    Web::Put(server_.url("/echo"), {Header("Content-Type", "text/plain")}, "x", own.callback());
    EXPECT_EQ(echoed(own)["contentType"], "text/plain");
}

TEST_F(WebTest, TheFrameLoopRunsOnWhileARequestIsOutstanding) {
    Outcome o;
    // /hold does not answer before release(), so the request is certain to be open during the 30
    // frames that follow.
    Web::Get(server_.url("/hold"), o.callback());
    const long before = engine_.time().frameCount;
    for (int i = 0; i < 30; ++i) engine_.step(1.0f / 60.0f);  // would hang here if a frame waited
    EXPECT_EQ(engine_.time().frameCount, before + 30);
    EXPECT_FALSE(o.called);
    release();
    ASSERT_TRUE(stepUntil(engine_, [&] { return o.called; }));
    EXPECT_EQ((*o.value)["held"], true);
}

TEST_F(WebTest, DestroyingTheServiceEndsItsRequestsWithoutCallingBack) {
    Outcome o;
    Web::Get(server_.url("/hold"), o.callback());
    engine_.step(1.0f / 60.0f);
    EXPECT_EQ(engine_.services().http->inFlight(), 1u);
    engine_.destroy(&web_->gameObject());
    engine_.step(1.0f / 60.0f);  // destroyed at the end of this frame
    engine_.step(1.0f / 60.0f);  // its stopped runners are cleared here
    EXPECT_EQ(engine_.services().http->inFlight(), 0u);
    // The server answers only now, when the service is gone. The 20 frames give that answer time
    // to arrive and to reach a callback it should not reach.
    release();
    for (int i = 0; i < 20; ++i) engine_.step(1.0f / 60.0f);
    EXPECT_FALSE(o.called);

    platform::LogCapture logs;
    // Without the service both calls return false and log one error each, which makes the count of
    // 2.
    EXPECT_FALSE(Web::Get(server_.url("/object"), o.callback()));
    EXPECT_FALSE(Web::Put(server_.url("/echo"), {}, "{}", o.callback()));
    EXPECT_EQ(logs.count(LogLevel::Error), 2u);
    EXPECT_TRUE(logs.contains(LogLevel::Error, "Web not activated"));
}

TEST(WebRequestTest, CallbacksMayBeEmptyAndRequestsRunSideBySide) {
    platform::Engine engine;
    auto fake = std::make_unique<platform::RecordingHttpClient>();
    // The reference is taken before ownership moves to the engine, and stays valid as long as the
    // engine keeps this client.
    auto& http = *fake;
    engine.services().http = std::move(fake);
    engine.createObject("Web").addComponent<Web>();
    engine.step(1.0f / 60.0f);

    Outcome first, second;
    Web::Get("http://a/", first.callback());
    Web::Get("http://b/", {});
    Web::Get("http://c/", second.callback());
    ASSERT_EQ(http.sent.size(), 3u);
    // Requests are numbered from 1 in the order they were sent, so 3 is the call to c and 2 the
    // one to b. Answering the last first shows that no request waits for an earlier one, and
    // answering b shows that an empty callback is skipped.
    http.respondBody(3, R"({"n":3})");
    http.respondBody(2, R"({"n":2})");
    engine.step(1.0f / 60.0f);
    EXPECT_FALSE(first.called);
    ASSERT_TRUE(second.called);
    EXPECT_EQ((*second.value)["n"], 3);
    // The first request ends in an error, so its callback stays unused although the other two were
    // answered long before.
    http.respondError(1, "HTTP/1.1 500 Internal Server Error", 500);
    engine.step(1.0f / 60.0f);
    EXPECT_FALSE(first.called);
}

}  // namespace
}  // namespace retention
