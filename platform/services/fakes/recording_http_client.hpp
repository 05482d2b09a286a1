#pragma once
// Test double for the HTTP client: records the requests sent; a test answers them with
// respond(), and the answer is delivered by the next pump(), as the real client does.
#include <string>
#include <utility>
#include <vector>

#include "platform/services/http_client.hpp"

namespace platform {

class RecordingHttpClient final : public HttpClient {
public:
    struct Sent {
        HttpRequestId id = 0;
        HttpRequest request;
        Completion done;
        bool answered = false;
        bool cancelled = false;
    };
    std::vector<Sent> sent;
    int pumps = 0;

    HttpRequestId send(HttpRequest request, Completion done) override {
        const HttpRequestId id = sent.size() + 1;
        sent.push_back({id, std::move(request), std::move(done)});
        return id;
    }
    void cancel(HttpRequestId id) override {
        if (Sent* s = find(id)) s->cancelled = true;
    }
    void pump() override {
        ++pumps;
        auto due = std::exchange(ready_, {});
        for (auto& [id, response] : due) {
            Sent* s = find(id);
            if (s && !s->cancelled && s->done) s->done(response);
        }
    }
    std::size_t inFlight() const override {
        std::size_t n = 0;
        for (const Sent& s : sent) n += !s.answered && !s.cancelled;
        return n;
    }

    // Queues the answer of request `id` for the next pump().
    void respond(HttpRequestId id, HttpResponse response) {
        if (Sent* s = find(id)) s->answered = true;
        ready_.emplace_back(id, std::move(response));
    }
    void respondBody(HttpRequestId id, std::string body) { respond(id, HttpResponse{true, 200, std::move(body), {}}); }
    void respondError(HttpRequestId id, std::string error, long status = 0) {
        respond(id, HttpResponse{false, status, {}, std::move(error)});
    }
    const HttpRequest& last() const { return sent.back().request; }

private:
    Sent* find(HttpRequestId id) { return id >= 1 && id <= sent.size() ? &sent[id - 1] : nullptr; }
    std::vector<std::pair<HttpRequestId, HttpResponse>> ready_;
};

}  // namespace platform
