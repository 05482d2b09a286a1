/*
 * Runs the HTTP client against servers on the loopback address, so no outside network is needed.
 * It covers a certificate that must be refused, headers that must not reach the wire, and a
 * request still waiting when the client is destroyed. The first two go through an engine, whose
 * steps drive the transfer; the last drives a client directly with pump to control its lifetime.
 */
#include "platform/services/http_client.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/services/services.hpp"
#include "tests/support/local_http_server.hpp"

namespace platform {
namespace {

// Sends a request and steps the engine until the callback has stored a copy of the response. The
// result is empty if no answer came, so callers check it before reading.
std::optional<HttpResponse> fetch(Engine& engine, HttpRequest request) {
    std::optional<HttpResponse> got;
    engine.services().http->send(std::move(request), [&](const HttpResponse& r) { got = r; });
    EXPECT_FALSE(got.has_value());  // never inside send
    testsupport::stepUntil(engine, [&] { return got.has_value(); });
    return got;
}

// A self-signed certificate for 127.0.0.1, made for the test.
struct SelfSigned {
    // This struct owns both the key and the certificate and must outlive the server built from
    // them.
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    SelfSigned() {
        // The version field counts from zero, so 2 means X.509 version 3.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Using the subject as its own issuer is what makes the certificate self-signed. Signing
        // comes last because the signature covers the fields set before it.
        X509_set_issuer_name(cert, name);
        X509_sign(cert, key, EVP_sha256());
    }
    ~SelfSigned() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

TEST(HttpClientTest, AnUntrustedCertificateIsRefused) {
    SelfSigned tls;
    httplib::SSLServer server(tls.cert, tls.key);
    server.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
    // Binding before the thread starts makes the port known here and leaves the thread with only
    // the blocking listen call.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    Engine engine;
    HttpRequest r;
    r.url = "https://127.0.0.1:" + std::to_string(port) + "/";
    std::optional<HttpResponse> got = fetch(engine, r);
    // Stop and join come before the first ASSERT, since a failing ASSERT returns from the test and
    // destroying a thread that is still joinable ends the process.
    server.stop();
    serving.join();
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(got->ok);
    // A match at position 0 means the error starts with this text; the rest of the wording is left
    // open.
    EXPECT_EQ(got->error.rfind("SSL certificate problem", 0), 0u) << got->error;
}

TEST(HttpClientTest, HeadersThatWouldSplitTheRequestAreNotSent) {
    testsupport::LocalHttpServer local;
    // Echoes the three headers with bars between them; a header that did not arrive shows up as an
    // empty string.
    local.server.Get("/", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_header_value("X-Good") + "|" + req.get_header_value("X-Evil") + "|" +
                            req.get_header_value("Injected"),
                        "text/plain");
    });
    local.start();
    Engine engine;
    LogCapture logs;
    HttpRequest r;
    r.url = local.url("/");
    // Sent as it stands, the line break in the second value would start a new header called
    // Injected. The third has a colon in its name, where the name would end early. Each is dropped
    // with a warning and the request still goes out.
    r.headers = {{"X-Good", "yes"}, {"X-Evil", "a\r\nInjected: 1"}, {"Bad:Name", "x"}};
    std::optional<HttpResponse> got = fetch(engine, r);
    ASSERT_TRUE(got.has_value());
    EXPECT_TRUE(got->ok);
    // Only the good header arrived; both the altered one and the one hidden inside it are empty.
    EXPECT_EQ(got->body, "yes||");
    EXPECT_EQ(logs.count(LogLevel::Warning), 2u);
}

// A server that takes the connection and never answers: when the run ends, the request is said to be abandoned,
// with how long it waited.
TEST(HttpClientTest, ARequestNeverAnsweredIsLoggedAsAbandonedWhenTheRunEnds) {
    // A plain socket is used because an HTTP server would answer. The port is left at zero, so the
    // system picks a free one, and getsockname reads it back for the URL.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);  // the kernel completes the connection; nobody reads the request
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/challenges";

    // Lives outside the block below so that it still records when the client is destroyed, which
    // is when the warning is written.
    LogCapture logs;
    bool answered = false;
    {
        CurlHttpClient client;
        HttpRequest request;
        request.url = url;
        client.send(request, [&](const HttpResponse&) { answered = true; });
        // Twenty rounds of 10 milliseconds give the request about 0.2 seconds in flight. That
        // keeps the logged wait under one second, as the "after 0." in the expected text requires.
        for (int i = 0; i < 20; ++i) {
            client.pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(client.inFlight(), 1u);
    }
    ::close(listener);
    // Destroying the client drops the request without calling its callback; the log line is the
    // only trace.
    EXPECT_FALSE(answered);
    ASSERT_EQ(logs.count(LogLevel::Warning), 1u);
    const std::string& line = logs.records().back().text;
    const std::string prefix = "HTTP GET " + url + " abandoned when the run ended, after 0.";
    EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
    EXPECT_NE(line.find(" s without an answer"), std::string::npos) << line;
}

}  // namespace
}  // namespace platform
