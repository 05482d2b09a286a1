/*
 * Sends HTTP requests and waits for the answers without blocking the frame. The public calls build
 * a request and pass it to start(), which runs runRequest() as a sequence on the live Web
 * instance. That coroutine sends the request, checks once a frame whether it is done, and gives
 * the parsed result to the callback. A Pending record carries the answer from the client to the
 * coroutine, and a TransferGuard cancels the transfer if the coroutine ends early.
 */
#include "retention/web.hpp"

#include <memory>
#include <utility>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/services/services.hpp"

namespace retention {

using namespace platform;

namespace {

// Held through a shared_ptr by both the coroutine and the client's completion, so it lives until
// the later of the two lets go. done is set after response, so a true done means the answer is
// complete.
struct Pending {
    bool done = false;
    HttpResponse response;
};

// Ends the transfer when the runner is stopped before its answer arrived (the runner's
// object was destroyed): the completion must not write into a finished coroutine's state.
struct TransferGuard {
    Engine* engine = nullptr;
    HttpClient* client = nullptr;
    HttpRequestId id = 0;
    ~TransferGuard() {
        // An id of 0 means nothing is in flight. The client is compared with the engine's present
        // one first, so a pointer to a removed or replaced client is not used.
        if (id && engine->services().http.get() == client) client->cancel(id);
    }
};

std::vector<HttpHeader> toHeaders(const std::vector<Header>& header) {
    std::vector<HttpHeader> out;
    out.reserve(header.size());
    for (const Header& h : header) out.push_back({h.key, h.value});
    return out;
}

std::vector<HttpFormField> toForm(const std::vector<Param>& param) {
    std::vector<HttpFormField> out;
    out.reserve(param.size());
    for (const Param& p : param) out.push_back({p.key, p.value, p.data});
    return out;
}

}  // namespace

void Web::awake() { instance = this; }

void Web::onDestroy() {
    // Clears the slot just when it still points here; if another Web has awakened since, that one
    // stays live.
    if (instance.get() == this) instance.reset();
}

SequenceHandle Web::Get(const std::string& url, OnRequest _OnRequest) {
    HttpRequest r;
    r.method = HttpMethod::Get;
    r.url = url;
    return start(std::move(r), std::move(_OnRequest));
}

SequenceHandle Web::Post(const std::string& url, const std::vector<Param>& param, OnRequest _OnRequest) {
    return Post(url, std::vector<Header>{}, param, std::move(_OnRequest));
}

SequenceHandle Web::Post(const std::string& url, const std::vector<Header>& header, const std::vector<Param>& param,
                         OnRequest _OnRequest) {
    if (!instance) {  // checked before building anything
        logError("Web not activated");
        return {};
    }
    HttpRequest r;
    r.method = HttpMethod::Post;
    r.url = url;
    r.headers = toHeaders(header);
    r.form = toForm(param);
    return start(std::move(r), std::move(_OnRequest));
}

SequenceHandle Web::Put(const std::string& url, const std::vector<Header>& header, const std::string& jsonData,
                        OnRequest _OnRequest) {
    if (!instance) {
        logError("Web not activated");
        return {};
    }
    HttpRequest r;
    r.method = HttpMethod::Put;
    r.url = url;
    r.headers = toHeaders(header);
    r.body = jsonData;  // std::string holds the UTF-8 bytes as given
    return start(std::move(r), std::move(_OnRequest));
}

SequenceHandle Web::start(HttpRequest request, OnRequest onRequest) {
    // Get() relies on this check, while Post() and Put() have already made it before filling their
    // request.
    Web* web = instance.get();
    if (!web) {
        logError("Web not activated");
        return {};
    }
    log("Calling:: " + request.url);
    // The sequence belongs to the Web object and not to the caller, so a request goes on after the
    // caller's object is gone. Callbacks must therefore check whatever they capture.
    return web->startSequence(web->runRequest(std::move(request), std::move(onRequest)));
}

Sequence Web::runRequest(HttpRequest request, OnRequest onRequest) {
    Engine& eng = engine();
    HttpClient* client = eng.services().http.get();
    if (!client) {
        log("HTTP client not available");
        co_return;
    }
    auto pending = std::make_shared<Pending>();
    // Built before send() with id 0, so it has no effect until a real id is stored.
    TransferGuard guard{&eng, client, 0};
    guard.id = client->send(std::move(request), [pending](const HttpResponse& r) {
        pending->response = r;
        pending->done = true;
    });
    while (!pending->done) co_await NextFrame{};
    // The answer has arrived, so the guard is disarmed before the exits below; otherwise each of
    // them would try to cancel a finished transfer.
    guard.id = 0;

    const HttpResponse& r = pending->response;
    if (!r.ok) {
        log(r.error);
        co_return;
    }
    log(r.body);
    if (!onRequest) co_return;
    std::optional<JsonValue> value = parseJson(r.body, "Web response");
    if (value && value->is_object()) {
        onRequest(value);
    } else {
        onRequest(std::nullopt);
    }
}

}  // namespace retention
