// The network side: what requests in flight cost the frame loop.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/alloc_counter.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/services/http_client.hpp"
#include "platform/services/services.hpp"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

// Binds on loopback with room for a burst of connections (the library's own backlog is 5,
// which makes the 6th simultaneous client wait a second for a SYN retry).
int bindWithBacklog(httplib::Server& server) {
    // Stays -1 if the library never gets as far as creating a socket, and then the second listen
    // below is skipped.
    int listening = -1;
    // The library runs this callback inside bind_to_any_port, once the socket exists but before it
    // is bound; that is how the raw descriptor gets out.
    server.set_socket_options([&listening](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listening = sock;
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    // The socket already listens by now; calling listen again only replaces its backlog.
    if (listening >= 0) ::listen(listening, SOMAXCONN);
    return port;
}

// A loopback server whose "/hold" answers only once released.
struct HoldingServer {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    std::condition_variable cv;
    // Guarded by mutex. It goes from false to true once, in the destructor.
    bool released = false;

    HoldingServer() {
        // Each held request blocks a worker thread, so the pool must exceed the number of requests
        // held: 50 leave 14 of the 64 free.
        server.new_task_queue = [] { return new httplib::ThreadPool(64); };
        server.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex);
            // The predicate also covers spurious wake-ups and a request that arrives after the
            // release, which passes straight through.
            cv.wait(lock, [this] { return released; });
            res.set_content("{}", "application/json");
        });
        port = bindWithBacklog(server);
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~HoldingServer() {
        {
            // Release must come before the join: the serving thread can't finish while handlers
            // are still waiting. The lock ends with this block because woken handlers need the
            // mutex to go on.
            std::lock_guard lock(mutex);
            released = true;
        }
        cv.notify_all();
        server.stop();
        thread.join();
    }
};

// Mean wall time of a frame, used as the baseline by the request benchmarks. They call it before
// their first send, on the same engine they measure later.
double idleFrameNanos(Engine& engine) {
    constexpr int kFrames = 20000;
    const auto start = Clock::now();
    for (int i = 0; i < kFrames; ++i) engine.step(1.0f / 60.0f);
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kFrames;
}

void BM_IdleFrame(benchmark::State& state) {
    setLogQuiet(true);
    Engine engine;
    for (int i = 0; i < 10; ++i) engine.step(1.0f / 60.0f);
    for (auto _ : state) engine.step(1.0f / 60.0f);
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

// 50 requests sent and waiting on the server: every frame moves all of them on, none completes.
void BM_FrameWith50RequestsInFlight(benchmark::State& state) {
    setLogQuiet(true);
    // Declared before the engine, so it is destroyed after it: the engine goes away while the
    // requests are still held.
    HoldingServer server;
    Engine engine;
    const double idle = idleFrameNanos(engine);
    int done = 0;
    for (int i = 0; i < 50; ++i) {
        HttpRequest r;
        r.url = "http://127.0.0.1:" + std::to_string(server.port) + "/hold";
        engine.services().http->send(std::move(r), [&done](const HttpResponse&) { ++done; });
    }
    // Let the connections open and the requests go out.
    for (int i = 0; i < 200; ++i) {
        engine.step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    double total = 0;
    int64_t frames = 0;
    // Read after the warm-up, so connection set-up is left out. The counter covers the whole
    // process, server threads included.
    const uint64_t allocsBefore = bench::allocationCount();
    for (auto _ : state) {
        const auto start = Clock::now();
        engine.step(1.0f / 60.0f);
        total += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(bench::allocationCount() - allocsBefore) / static_cast<double>(frames) : 0.0;
    state.counters["in_flight"] = static_cast<double>(engine.services().http->inFlight());
    // Expected to stay 0; anything higher means callbacks ran and later frames carried fewer than
    // 50 requests.
    state.counters["completed"] = done;
    state.counters["idle_frame_ns"] = idle;
    // With a mean frame of 3,000 ns and an idle frame of 1,000 ns this gives 3.0.
    state.counters["ratio_to_idle"] = frames ? total / static_cast<double>(frames) / idle : 0.0;
}
BENCHMARK(BM_FrameWith50RequestsInFlight)->Unit(benchmark::kMicrosecond);

// Rounds of 50 requests to a server that answers at once: the frames' time (only the time
// inside Engine::step) per completion delivered.
void BM_FramesDelivering50Completions(benchmark::State& state) {
    setLogQuiet(true);
    httplib::Server server;
    // Sends the tiny answers at once instead of letting Nagle's algorithm hold them back.
    server.set_tcp_nodelay(true);
    server.new_task_queue = [] { return new httplib::ThreadPool(64); };
    server.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
    const int port = bindWithBacklog(server);
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    Engine engine;
    const double idle = idleFrameNanos(engine);
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
    double inStep = 0;
    int64_t delivered = 0, frames = 0;
    for (auto _ : state) {
        // Callbacks hold a reference to this per-round counter; the loop below leaves the round
        // only once all 50 have run.
        int done = 0;
        for (int i = 0; i < 50; ++i) {
            HttpRequest r;
            r.url = url;
            engine.services().http->send(std::move(r), [&done](const HttpResponse&) { ++done; });
        }
        while (done < 50) {
            const auto start = Clock::now();
            engine.step(1.0f / 60.0f);
            inStep += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
            ++frames;
            // Gives the server threads time to answer. It falls outside inStep, though the
            // benchmark's own time includes it.
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        delivered += done;
    }
    server.stop();
    serving.join();
    state.counters["idle_frame_ns"] = idle;
    state.counters["frames_per_round"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["frame_ns"] = frames ? inStep / static_cast<double>(frames) : 0.0;
    // Takes the idle cost of every frame off first. For example, 2,000,000 ns over 400 frames with
    // 1,000 ns idle and 1,000 completions gives 1,600 ns each.
    state.counters["ns_per_completion_over_idle"] =
        delivered ? (inStep - idle * static_cast<double>(frames)) / static_cast<double>(delivered) : 0.0;
}
BENCHMARK(BM_FramesDelivering50Completions)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
