/*
 * Runs HTTP requests on one curl multi handle without waiting for sockets. send() builds a
 * Transfer, which owns the curl handles and received bytes of one request, and adds it to the
 * multi handle. pump() lets curl work on the sockets that are ready, turns ended transfers into
 * responses and only then runs their completions. Requests that could not start go straight to the
 * finished list, so they too are answered from pump(). A Transfer that was added to the multi
 * handle must be detached from it before it is destroyed.
 */
#include "platform/services/http_client.hpp"

#include <curl/curl.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/core/log.hpp"

namespace platform {

namespace {

// Other curl calls need the global set-up done first; call_once keeps clients built on different
// threads from running it twice.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A line break inside a header would end it early and turn the rest into a header of its own.
bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

bool hasHeader(const std::vector<HttpHeader>& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(), [&](const HttpHeader& h) {
        return h.name.size() == name.size() &&
               std::equal(h.name.begin(), h.name.end(), name.begin(), [](char a, char b) {
                   // std::tolower needs a value in the unsigned char range, and a plain char may
                   // be negative.
                   return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
               });
    });
}

std::string trimmed(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.remove_suffix(1);
    return std::string(s);
}

}  // namespace

// Its address is handed to curl as callback data, so it must stay in one place for as long as the
// multi handle lives.
struct CurlHttpClient::Impl {
    struct Transfer {
        HttpRequestId id = 0;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        curl_mime* mime = nullptr;
        std::string body;
        std::string statusLine;
        std::size_t maxBytes = 0;
        bool tooLarge = false;
        // curl keeps a pointer to this buffer, so it has to live as long as the easy handle.
        char errorText[CURL_ERROR_SIZE] = {};
        Completion done;
        // For the line that tells of a request the run ended before it was answered.
        const char* method = "GET";
        std::string url;
        std::chrono::steady_clock::time_point sent{};

        ~Transfer() {
            // The easy handle goes first because it still refers to the form and the header list.
            if (easy) curl_easy_cleanup(easy);
            if (mime) curl_mime_free(mime);
            if (headers) curl_slist_free_all(headers);
        }
    };
    // Holds an answer apart from its Transfer, which is already gone when the completion runs.
    struct Finished {
        Completion done;
        HttpResponse response;
    };

    CURLM* multi = nullptr;
    // Readiness of the transfers' sockets is asked of the kernel once per frame (epoll), and
    // curl is woken only for sockets with something to do and when its timer is due, so a
    // frame's cost does not grow with transfers that are just waiting.
    int poller = -1;
    bool timerSet = false;
    std::chrono::steady_clock::time_point timerDue{};
    // One drive() serves at most 64 sockets; epoll is level-triggered here, so those left over are
    // reported again by a later call.
    std::array<epoll_event, 64> events{};
    std::unordered_map<HttpRequestId, std::unique_ptr<Transfer>> transfers;
    std::vector<Finished> finished;  // reused from frame to frame
    std::vector<Finished> delivering;
    HttpRequestId nextId = 1;

    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        // Counts decoded bytes as they arrive: with a limit of 100 and 90 held, a chunk of 10 fits
        // and one of 11 aborts the transfer.
        if (t->body.size() + n > t->maxBytes) {
            t->tooLarge = true;
            return 0;  // anything but n aborts the transfer
        }
        t->body.append(data, n);
        return n;
    }
    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        std::string_view line(data, n);
        if (line.starts_with("HTTP/")) t->statusLine = trimmed(line);  // the last response's status wins
        return n;
    }

    void detach(Transfer& t) { curl_multi_remove_handle(multi, t.easy); }

    static int onSocket(CURL*, curl_socket_t s, int what, void* user, void*) {
        auto* m = static_cast<Impl*>(user);
        if (m->poller < 0) return 0;
        if (what == CURL_POLL_REMOVE) {
            epoll_ctl(m->poller, EPOLL_CTL_DEL, s, nullptr);
            return 0;
        }
        epoll_event ev{};
        ev.data.fd = s;
        // CURL_POLL_INOUT has both bits set, so it asks for both events.
        ev.events = (what & CURL_POLL_IN ? EPOLLIN : 0u) | (what & CURL_POLL_OUT ? EPOLLOUT : 0u);
        // curl reports new and changed sockets through the same callback, so a modify is tried
        // first and an add follows when the socket is not registered yet.
        if (epoll_ctl(m->poller, EPOLL_CTL_MOD, s, &ev) != 0) epoll_ctl(m->poller, EPOLL_CTL_ADD, s, &ev);
        return 0;
    }
    static int onTimer(CURLM*, long timeoutMs, void* user) {
        auto* m = static_cast<Impl*>(user);
        // curl passes -1 to drop its timer. A timeout of 0 gives a due time of now, which the next
        // check in drive() acts on.
        m->timerSet = timeoutMs >= 0;
        if (m->timerSet) m->timerDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        return 0;
    }

    // Lets curl act on ready sockets and a due timer; never waits.
    void drive() {
        int running = 0;
        if (poller < 0) {  // no poller: the plain way, every transfer looked at
            curl_multi_perform(multi, &running);
            return;
        }
        // The timeout of 0 makes this return at once; on an error n is -1 and the loop does not
        // run.
        const int n = epoll_wait(poller, events.data(), static_cast<int>(events.size()), 0);
        for (int i = 0; i < n; ++i) {
            int flags = 0;
            // A hang-up counts as readable so that curl reads the socket and finds the end of the
            // stream itself.
            if (events[i].events & (EPOLLIN | EPOLLHUP)) flags |= CURL_CSELECT_IN;
            if (events[i].events & EPOLLOUT) flags |= CURL_CSELECT_OUT;
            if (events[i].events & EPOLLERR) flags |= CURL_CSELECT_ERR;
            curl_multi_socket_action(multi, events[i].data.fd, flags, &running);
        }
        if (timerSet && std::chrono::steady_clock::now() >= timerDue) {
            // Cleared before the call, because curl may set a new timer through onTimer() during
            // it and clearing afterwards would lose that one.
            timerSet = false;
            curl_multi_socket_action(multi, CURL_SOCKET_TIMEOUT, 0, &running);
        }
    }

    // Tests the causes in order. An oversized body makes curl report a write error, so tooLarge is
    // checked before the code to give the clearer message. A 404 that arrived whole has CURLE_OK
    // and fails on its status, with its body kept.
    HttpResponse outcome(Transfer& t, CURLcode code) {
        HttpResponse r;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
        r.body = std::move(t.body);
        if (t.tooLarge) {
            r.error = "Response larger than " + std::to_string(t.maxBytes) + " bytes";
        } else if (code != CURLE_OK) {
            r.error = t.errorText[0] ? trimmed(t.errorText) : std::string(curl_easy_strerror(code));
        } else if (r.status >= 400) {
            r.error = t.statusLine.empty() ? "HTTP " + std::to_string(r.status) : t.statusLine;
        } else {
            r.ok = true;
        }
        if (!r.ok && r.error.empty()) r.error = "Request failed";
        return r;
    }
};

// Each missing piece has a fallback: without a multi handle send() queues an error answer for each
// request, and without a poller drive() uses curl_multi_perform().
CurlHttpClient::CurlHttpClient(HttpSettings settings) : settings_(settings), impl_(std::make_unique<Impl>()) {
    initCurlOnce();
    impl_->multi = curl_multi_init();
    if (!impl_->multi) {
        logError("HTTP: the transfer engine could not be created; every request will fail");
        return;
    }
    impl_->poller = epoll_create1(EPOLL_CLOEXEC);
    if (impl_->poller < 0) {
        logWarning("HTTP: no socket poller; transfers are driven one by one each frame");
        return;
    }
    // These callbacks feed the epoll path in drive(), so they are installed only once a poller
    // exists.
    curl_multi_setopt(impl_->multi, CURLMOPT_SOCKETFUNCTION, &Impl::onSocket);
    curl_multi_setopt(impl_->multi, CURLMOPT_SOCKETDATA, impl_.get());
    curl_multi_setopt(impl_->multi, CURLMOPT_TIMERFUNCTION, &Impl::onTimer);
    curl_multi_setopt(impl_->multi, CURLMOPT_TIMERDATA, impl_.get());
}

CurlHttpClient::~CurlHttpClient() {
    // A request still unanswered when the run ends (a server that accepts and stays silent, or answers byte by
    // byte) is dropped without its completion; say so, and how long it waited.
    const auto now = std::chrono::steady_clock::now();
    for (auto& [id, t] : impl_->transfers) {
        const double waited = std::chrono::duration<double>(now - t->sent).count();
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", waited);
        logWarning(std::string("HTTP ") + t->method + " " + t->url + " abandoned when the run ended, after " + seconds +
                   " s without an answer");
        impl_->detach(*t);
    }
    impl_->transfers.clear();
    // Comes after the easy handles are detached and freed. The poller is closed last, since curl
    // may still call onSocket() while it shuts its connections.
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
    if (impl_->poller >= 0) close(impl_->poller);
}

// Returns a fresh id even when the request cannot start; the caller then learns of the failure
// through its completion.
HttpRequestId CurlHttpClient::send(HttpRequest request, Completion done) {
    const HttpRequestId id = impl_->nextId++;
    auto t = std::make_unique<Impl::Transfer>();
    t->id = id;
    t->maxBytes = settings_.maxResponseBytes;
    t->done = std::move(done);
    t->easy = impl_->multi ? curl_easy_init() : nullptr;
    if (!t->easy) {
        impl_->finished.push_back({std::move(t->done), HttpResponse{false, 0, {}, "HTTP client unavailable"}});
        return id;
    }
    CURL* e = t->easy;
    t->method = request.method == HttpMethod::Get ? "GET" : request.method == HttpMethod::Post ? "POST" : "PUT";
    t->url = request.url;
    t->sent = std::chrono::steady_clock::now();
    // curl copies string options such as the URL, so request may go away when send() returns. It
    // does not copy the header list or the error buffer, which is why those live in the Transfer.
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    // pump() uses this pointer to get from a finished easy handle back to its Transfer. The
    // address holds when the map rehashes, as the map stores only the unique_ptr.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    // Stops curl from using signals for its timeouts, which would be a hazard in a process with
    // several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, settings_.timeoutMs);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, settings_.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, settings_.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, settings_.maxRedirects);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // Refuses a response whose announced length is already too large; onBody() catches bodies with
    // no announced length or that grow when decoded.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings_.maxResponseBytes));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // what curl can decode; the bound applies to decoded bytes

    for (const HttpHeader& h : request.headers) {
        if (h.name.empty() || hasLineBreak(h.name) || hasLineBreak(h.value) || h.name.find(':') != std::string::npos) {
            logWarning("HTTP: header \"" + trimmed(h.name) + "\" is not a valid header line; not sent");
            continue;
        }
        t->headers = curl_slist_append(t->headers, (h.name + ": " + h.value).c_str());
    }
    // No "Expect: 100-continue" round trip before a body.
    t->headers = curl_slist_append(t->headers, "Expect:");

    switch (request.method) {
        case HttpMethod::Get:
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
            break;
        case HttpMethod::Post: {
            // A single field with data makes the whole form multipart, and the plain fields then
            // become parts as well.
            const bool multipart = std::any_of(request.form.begin(), request.form.end(),
                                               [](const HttpFormField& f) { return !f.data.empty(); });
            if (multipart) {
                t->mime = curl_mime_init(e);
                for (const HttpFormField& f : request.form) {
                    curl_mimepart* part = curl_mime_addpart(t->mime);
                    curl_mime_name(part, f.name.c_str());
                    if (f.data.empty()) {
                        curl_mime_data(part, f.value.data(), f.value.size());
                    } else {
                        curl_mime_data(part, reinterpret_cast<const char*>(f.data.data()), f.data.size());
                        curl_mime_filename(part, f.value.c_str());
                        curl_mime_type(part, "application/octet-stream");
                    }
                }
                curl_easy_setopt(e, CURLOPT_MIMEPOST, t->mime);
            } else {
                const std::string form = urlEncodeForm(request.form);
                curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form.size()));
                curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, form.c_str());
            }
            break;
        }
        case HttpMethod::Put:
            if (!hasHeader(request.headers, "Content-Type"))
                t->headers = curl_slist_append(t->headers, "Content-Type: application/json; charset=utf-8");
            // The post fields alone would make this a POST; the custom request replaces just the
            // method word and keeps the body handling.
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT");
            // The size is set before the copy, so curl copies exactly that many bytes instead of
            // stopping at the first zero byte.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
            break;
    }
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    // A handle that was not added needs no detach(); the completion is moved out before the
    // Transfer is freed on return.
    if (curl_multi_add_handle(impl_->multi, e) != CURLM_OK) {
        impl_->finished.push_back({std::move(t->done), HttpResponse{false, 0, {}, "HTTP client could not start the request"}});
        return id;
    }
    impl_->transfers.emplace(id, std::move(t));
    return id;
}

void CurlHttpClient::cancel(HttpRequestId id) {
    auto it = impl_->transfers.find(id);
    if (it == impl_->transfers.end()) return;
    // Detached first, since erasing the entry cleans up the easy handle; the completion is
    // destroyed with it, unrun.
    impl_->detach(*it->second);
    impl_->transfers.erase(it);
}

void CurlHttpClient::pump() {
    Impl& m = *impl_;
    if (!m.transfers.empty()) {
        m.drive();
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(m.multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Impl::Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            // Copied out now because msg is no longer valid once detach() removes the handle.
            const CURLcode code = msg->data.result;
            if (!t) continue;
            HttpResponse r = m.outcome(*t, code);
            m.detach(*t);
            // Moved out before erase() destroys the Transfer; r already owns the body.
            Completion done = std::move(t->done);
            m.transfers.erase(t->id);
            m.finished.push_back({std::move(done), std::move(r)});
        }
    }
    if (m.finished.empty()) return;
    // Completions may send or cancel requests; they see a client with these already gone.
    std::swap(m.delivering, m.finished);
    // If a completion calls send() and that fails at once, the answer goes into finished, not into
    // the vector being iterated, and waits for the next pump().
    for (Impl::Finished& f : m.delivering)
        if (f.done) f.done(f.response);
    m.delivering.clear();
}

// Includes requests that have ended but whose completion has yet to run; those being delivered at
// the moment are no longer counted.
std::size_t CurlHttpClient::inFlight() const { return impl_->transfers.size() + impl_->finished.size(); }

std::unique_ptr<HttpClient> makePlatformHttpClient() { return std::make_unique<CurlHttpClient>(); }

}  // namespace platform
