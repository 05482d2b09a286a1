#pragma once
// The reference daily-challenge server: answers GET / with today's challenge document, with
// an ETag (a matching If-None-Match gets 304) and a Cache-Control lifetime that ends when the
// day does, so caches in front of it can carry the load. Every copy started with the same
// catalogue and seed gives the same answer.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "retention/challenge_schedule.hpp"

namespace app {

struct ChallengeServerOptions {
    std::string bind = "127.0.0.1";
    int port = 0;             // 0: the system picks one (see ChallengeServer::port)
    int threads = 8;          // request workers
    int cpu = -1;             // >= 0: the server's threads run on this CPU only
    bool logRequests = false; // one log line per request answered
    // Seconds from 0001-01-01 00:00 UTC, now. Defaults to the system clock.
    std::function<std::int64_t()> now;
};

class ChallengeServer {
public:
    ChallengeServer(retention::ChallengeSchedule schedule, ChallengeServerOptions options);
    ~ChallengeServer();
    ChallengeServer(const ChallengeServer&) = delete;
    ChallengeServer& operator=(const ChallengeServer&) = delete;

    // Binds and serves on a thread of its own; false (error line) when the address cannot be bound.
    bool start();
    // Serves on the calling thread until stop() (from another thread or a signal handler's flag).
    bool run();
    void stop();
    int port() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The system clock in the schedule's unit: seconds from 0001-01-01 00:00 UTC.
std::int64_t systemSecondsSinceYearOne();

}  // namespace app
