#pragma once
// HTTP requests that never block the frame loop.
//
// send() starts a request and returns at once; the engine calls pump() once per frame (before
// the per-frame hooks), which moves every transfer forward without waiting and runs the
// completion callbacks of the transfers that ended, on the main thread. A completion is never
// run inside send() or cancel().
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class HttpMethod { Get, Post, Put };

struct HttpHeader {
    std::string name;
    std::string value;
};

// One field of a form body. A field with non-empty data is a file part named `name` whose
// contents are `data` and whose file name is `value`; otherwise it is the plain field name=value.
struct HttpFormField {
    std::string name;
    std::string value;
    std::vector<std::uint8_t> data;
};

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::vector<HttpHeader> headers;
    // Post: the form, sent URL-encoded when no field carries data and as multipart otherwise
    // (an empty form is an empty URL-encoded body).
    std::vector<HttpFormField> form;
    // Put: the raw body, sent as given; its content type is "application/json; charset=utf-8"
    // unless a header names another.
    std::string body;
};

struct HttpResponse {
    bool ok = false;       // transfer finished and the status is below 400
    long status = 0;       // HTTP status (0 when no response arrived)
    std::string body;      // the response body (also on an error status)
    std::string error;     // on failure: the transport error or the status line, e.g. "HTTP/1.1 404 Not Found"
};

// Limits of the real client. The defaults suit a game that fetches small documents.
struct HttpSettings {
    std::size_t maxResponseBytes = 4u << 20;  // a larger body fails the request (4 MiB)
    long timeoutMs = 30000;                   // the whole transfer, connection included (30 s)
    long connectTimeoutMs = 10000;            // connection set-up (10 s)
    long maxRedirects = 5;                    // redirects followed, http and https only
};

using HttpRequestId = std::uint64_t;  // 0 never names a request

class HttpClient {
public:
    using Completion = std::function<void(const HttpResponse&)>;
    virtual ~HttpClient() = default;
    // Starts the request; done (which may be empty) runs once from a later pump().
    virtual HttpRequestId send(HttpRequest request, Completion done) = 0;
    // Ends the request without running its completion; unknown or finished ids are ignored.
    virtual void cancel(HttpRequestId id) = 0;
    // Moves transfers on without waiting and delivers finished ones. Called by the engine each frame.
    virtual void pump() = 0;
    virtual std::size_t inFlight() const = 0;
};

// The real client on libcurl: one multi handle, TLS peer and host verification on, only the
// http and https schemes.
class CurlHttpClient final : public HttpClient {
public:
    explicit CurlHttpClient(HttpSettings settings = {});
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    HttpRequestId send(HttpRequest request, Completion done) override;
    void cancel(HttpRequestId id) override;
    void pump() override;
    std::size_t inFlight() const override;

    const HttpSettings& settings() const { return settings_; }
    void setSettings(const HttpSettings& settings) { settings_ = settings; }  // for requests sent later

private:
    struct Impl;
    HttpSettings settings_;
    std::unique_ptr<Impl> impl_;
};

// The platform's real client: libcurl on a desktop, the browser's fetch in a page.
std::unique_ptr<HttpClient> makePlatformHttpClient();

// The URL-encoded form of the fields ("a=1&b=x%20y"); data of file parts is not included.
std::string urlEncodeForm(const std::vector<HttpFormField>& fields);

}  // namespace platform
