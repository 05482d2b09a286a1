#pragma once
// The reference daily-challenge server: answers GET / with today's challenge document, with
// an ETag (a matching If-None-Match gets 304) and a Cache-Control lifetime that ends when the
// day does, so caches in front of it can carry the load. Every copy started with the same
// catalogue and seed gives the same answer.
//
// It faces the internet: a few threads multiplex every connection, each request must arrive
// whole within a deadline, idle keep-alive connections are closed after a short time, a
// request's head is bounded, and when the connection cap is reached the connection that has
// waited longest without a request is closed to make room rather than refusing the newcomer.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "retention/challenge_schedule.hpp"

namespace app {

struct ChallengeServerOptions {
    std::string bind = "127.0.0.1";
    int port = 0;               // 0: the system picks one (see ChallengeServer::port)
    int threads = 0;            // event loops; 0: one per CPU this process may run on, at most 4
    int maxConnections = 0;     // 0: as many as the open-file limit allows, at most 20,000
    bool logRequests = false;   // one log line per request answered
    // A connection waiting for the first byte of a request (a new one, or kept alive after
    // an answer) is closed after this long.
    std::chrono::milliseconds idleTimeout{5000};
    // Once its first byte has arrived, a request must be whole within this long; an answer
    // must be taken by the client within it too.
    std::chrono::milliseconds requestTimeout{10000};
    // Seconds from 0001-01-01 00:00 UTC, now. Defaults to the system clock.
    std::function<std::int64_t()> now;
};

class ChallengeServer {
public:
    ChallengeServer(retention::ChallengeSchedule schedule, ChallengeServerOptions options);
    ~ChallengeServer();
    ChallengeServer(const ChallengeServer&) = delete;
    ChallengeServer& operator=(const ChallengeServer&) = delete;

    // Binds and serves on threads of its own; false (error line) when the address cannot be bound.
    bool start();
    // Closes every connection and returns once the threads have ended. Safe to call twice.
    void stop();
    int port() const;
    // "http://ADDR:PORT/", with an IPv6 address in brackets.
    std::string url() const;
    // Whether the bound address accepts connections from other machines.
    bool reachableFromNetwork() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The system clock in the schedule's unit: seconds from 0001-01-01 00:00 UTC.
std::int64_t systemSecondsSinceYearOne();

}  // namespace app
