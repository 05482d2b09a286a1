// The HTTP client of the browser build, on the browser's fetch: the page cannot open sockets.
// Requests run in the browser between frames; their completions are kept and delivered by
// pump(), on the main thread in the frame loop, as on the desktop. The response bound and the
// time-out are those of HttpSettings; TLS is the browser's own, always verified.
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/services/http_client.hpp"

namespace platform {

namespace {

bool hasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// Header names ignore letter case. The length test comes first because std::equal with three
// iterators would read past the end of a shorter b.
bool sameName(const std::string& a, const char* b) {
    const size_t n = std::strlen(b);
    return a.size() == n && std::equal(a.begin(), a.end(), b, [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool isHttpUrl(const std::string& url) {
    std::string scheme = url.substr(0, url.find(':'));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Without a colon the scheme is the whole string; compare at its very end then sees an empty
    // piece and reports a difference without throwing.
    return (scheme == "http" || scheme == "https") && url.compare(scheme.size(), 3, "://") == 0;
}

// A request sits in transfers_ while the browser works on it, and in finished_ from its end until
// pump calls its completion. The callback ended moves it from one to the other; a refused URL goes
// straight to finished_.
class FetchHttpClient final : public HttpClient {
public:
    explicit FetchHttpClient(HttpSettings settings) : settings_(settings) {}
    ~FetchHttpClient() override {
        for (auto& [id, t] : transfers_)
            if (t->fetch) emscripten_fetch_close(t->fetch);
    }

    HttpRequestId send(HttpRequest request, Completion done) override {
        const HttpRequestId id = nextId_++;
        if (!isHttpUrl(request.url)) {
            // A refusal is reported through pump as well, so the caller has the id before the
            // completion runs.
            finished_.push_back({std::move(done), HttpResponse{false, 0, {}, "only http and https URLs are fetched"}});
            return id;
        }
        // On the heap so that its address stays fixed: the fetch gets raw pointers to the
        // Transfer, its body and its headers, and these must outlast this call.
        auto t = std::make_unique<Transfer>();
        t->owner = this;
        t->id = id;
        t->done = std::move(done);

        bool hasContentType = false;
        for (const HttpHeader& h : request.headers) {
            // A line break inside a name or value would end the header early and begin another
            // one, so such a header is dropped while the request still goes out.
            if (h.name.empty() || hasLineBreak(h.name) || hasLineBreak(h.value) || h.name.find(':') != std::string::npos) {
                logWarning("HTTP: header \"" + h.name + "\" is not a valid header line; not sent");
                continue;
            }
            if (sameName(h.name, "Content-Type")) hasContentType = true;
            t->headerText.push_back(h.name);
            t->headerText.push_back(h.value);
        }
        const char* method = "GET";
        if (request.method == HttpMethod::Post) {
            method = "POST";
            // One field with data bytes turns the whole form into multipart. In such a field value
            // is the file name; a field without data is sent as plain text.
            const bool multipart = std::any_of(request.form.begin(), request.form.end(),
                                               [](const HttpFormField& f) { return !f.data.empty(); });
            if (multipart) {
                // The id makes the boundary differ between this client's requests.
                const std::string boundary = "----cubehop-form-" + std::to_string(id) + "-7d1f3a";
                for (const HttpFormField& f : request.form) {
                    t->body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + f.name + "\"";
                    if (f.data.empty()) {
                        t->body += "\r\n\r\n" + f.value + "\r\n";
                    } else {
                        t->body += "; filename=\"" + f.value + "\"\r\nContent-Type: application/octet-stream\r\n\r\n";
                        t->body.append(reinterpret_cast<const char*>(f.data.data()), f.data.size());
                        t->body += "\r\n";
                    }
                }
                t->body += "--" + boundary + "--\r\n";
                t->headerText.push_back("Content-Type");
                t->headerText.push_back("multipart/form-data; boundary=" + boundary);
            } else {
                t->body = urlEncodeForm(request.form);
                if (!hasContentType) {
                    t->headerText.push_back("Content-Type");
                    t->headerText.push_back("application/x-www-form-urlencoded");
                }
            }
        } else if (request.method == HttpMethod::Put) {
            method = "PUT";
            t->body = std::move(request.body);
            if (!hasContentType) {
                t->headerText.push_back("Content-Type");
                t->headerText.push_back("application/json; charset=utf-8");
            }
        }
        // Done after the last push_back: growing headerText can move its strings, and pointers
        // taken earlier would dangle. A single header gives three pointers: name, value, null.
        for (const std::string& s : t->headerText) t->headerPointers.push_back(s.c_str());
        t->headerPointers.push_back(nullptr);

        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, method);
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        // A negative setting cast to unsigned would become a huge number; 0 means no time limit.
        attr.timeoutMSecs = settings_.timeoutMs > 0 ? static_cast<unsigned long>(settings_.timeoutMs) : 0;
        attr.requestHeaders = t->headerPointers.data();
        if (request.method != HttpMethod::Get) {
            attr.requestData = t->body.data();
            attr.requestDataSize = t->body.size();
        }
        attr.userData = t.get();
        attr.onsuccess = &FetchHttpClient::ended;
        attr.onerror = &FetchHttpClient::ended;
        // Stored before the fetch starts, because ended may run at once and erases the entry by
        // id; stored later, a finished Transfer would stay in the map. Moving the unique_ptr
        // leaves the Transfer where it is, so the pointers in attr stay valid.
        transfers_.emplace(id, std::move(t));
        emscripten_fetch_t* fetch = emscripten_fetch(&attr, request.url.c_str());
        // A fetch that fails at once may have ended (and been closed) already.
        if (auto it = transfers_.find(id); it != transfers_.end()) it->second->fetch = fetch;
        return id;
    }

    void cancel(HttpRequestId id) override {
        auto it = transfers_.find(id);
        if (it == transfers_.end()) return;
        if (it->second->fetch) emscripten_fetch_close(it->second->fetch);
        transfers_.erase(it);
    }

    void pump() override {
        // Completions may start new requests; those are delivered on a later frame.
        if (finished_.empty()) return;
        std::vector<Finished> due;
        // A completion that calls send may push into finished_; without the swap that could
        // reallocate the vector this loop walks.
        due.swap(finished_);
        for (Finished& f : due)
            if (f.done) f.done(f.response);
    }

    std::size_t inFlight() const override { return transfers_.size() + finished_.size(); }

private:
    struct Transfer {
        FetchHttpClient* owner = nullptr;
        HttpRequestId id = 0;
        emscripten_fetch_t* fetch = nullptr;
        Completion done;
        std::string body;
        std::vector<std::string> headerText;
        std::vector<const char*> headerPointers;
    };
    struct Finished {
        Completion done;
        HttpResponse response;
    };

    // The browser's end of a transfer (success or failure), between frames.
    static void ended(emscripten_fetch_t* fetch) {
        auto* t = static_cast<Transfer*>(fetch->userData);
        FetchHttpClient* self = t->owner;
        HttpResponse r;
        r.status = fetch->status;
        // A body of exactly the limit passes; for a larger one the caller gets the status and the
        // error text but no body.
        if (fetch->numBytes > self->settings_.maxResponseBytes) {
            r.error = "response larger than " + std::to_string(self->settings_.maxResponseBytes) + " bytes";
        } else {
            // data may be null for an empty body, and assign does not accept a null pointer. The
            // body is kept for error statuses too, so the text of a 404 page reaches the caller
            // along with the error.
            r.body.assign(fetch->data ? fetch->data : "", static_cast<size_t>(fetch->numBytes));
            if (fetch->status == 0) {
                r.error = "no response (connection refused, blocked or timed out)";
            } else if (fetch->status >= 400) {
                r.error = "HTTP " + std::to_string(fetch->status) + " " + fetch->statusText;
            } else {
                r.ok = true;
            }
        }
        Completion done = std::move(t->done);
        const HttpRequestId id = t->id;
        // What is needed from fetch and t has been copied or moved out by now: the close frees the
        // first and the erase destroys the second.
        emscripten_fetch_close(fetch);
        self->transfers_.erase(id);  // destroys t
        self->finished_.push_back({std::move(done), std::move(r)});
    }

    HttpSettings settings_;
    HttpRequestId nextId_ = 1;
    std::unordered_map<HttpRequestId, std::unique_ptr<Transfer>> transfers_;
    std::vector<Finished> finished_;
};

}  // namespace

// The class is visible in this file alone; installLocalServices gets it as a plain HttpClient with
// default settings.
std::unique_ptr<HttpClient> makePlatformHttpClient() { return std::make_unique<FetchHttpClient>(HttpSettings{}); }

}  // namespace platform
