#include "app/challenge_server.hpp"

#include <httplib.h>
#include <pthread.h>
#include <sched.h>
#include <sys/socket.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "platform/core/log.hpp"

namespace app {

using retention::ChallengeSchedule;

std::int64_t systemSecondsSinceYearOne() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count() + retention::kUnixEpochSeconds;
}

struct ChallengeServer::Impl {
    struct Today {
        std::int64_t day = INT64_MIN;
        std::string body;
        std::string etag;
    };

    ChallengeSchedule schedule;
    ChallengeServerOptions options;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    int listening = -1;
    std::mutex mutex;
    std::shared_ptr<const Today> today = std::make_shared<Today>();

    Impl(ChallengeSchedule s, ChallengeServerOptions o) : schedule(std::move(s)), options(std::move(o)) {
        if (!options.now) options.now = systemSecondsSinceYearOne;
        const int threads = options.threads > 0 ? options.threads : 1;
        // Address reuse only: another process must not be able to share (and take) the port.
        server.set_socket_options([this](int sock) {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
            listening = sock;  // the last socket set up is the one that got bound
        });
        server.set_keep_alive_max_count(1000);
        server.set_tcp_nodelay(true);  // headers and body leave at once, not a delayed-ACK later
        server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
        server.Get("/", [this](const httplib::Request& req, httplib::Response& res) { answer(req, res); });
        if (options.logRequests)
            server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
                platform::log("Challenge server: " + req.method + " " + req.path + " " + std::to_string(res.status) +
                              " from " + req.remote_addr);
            });
    }

    // The document of the day that holds `now`, built once per day.
    std::shared_ptr<const Today> documentFor(std::int64_t now) {
        const std::int64_t day = ChallengeSchedule::dayOf(now);
        std::lock_guard lock(mutex);
        if (today->day != day) {
            auto next = std::make_shared<Today>();
            next->day = day;
            next->body = schedule.documentText(day);
            next->etag = ChallengeSchedule::etagOf(next->body);
            today = std::move(next);
        }
        return today;
    }

    void answer(const httplib::Request& req, httplib::Response& res) {
        const std::int64_t now = options.now();
        std::shared_ptr<const Today> t = documentFor(now);
        const std::int64_t left = ChallengeSchedule::dayStart(t->day + 1) - now;
        res.set_header("ETag", t->etag);
        res.set_header("Cache-Control", "public, max-age=" + std::to_string(left > 0 ? left : 1));
        res.set_header("Access-Control-Allow-Origin", "*");  // a public, read-only document
        if (req.get_header_value("If-None-Match") == t->etag) {
            res.status = 304;
            return;
        }
        res.set_content(t->body, "application/json");
    }

    bool bind() {
        port = options.port == 0 ? server.bind_to_any_port(options.bind)
                                 : (server.bind_to_port(options.bind, options.port) ? options.port : -1);
        if (port <= 0) {
            platform::logError("Challenge server: cannot listen on " + options.bind + ":" + std::to_string(options.port));
            return false;
        }
        // The library listens with a backlog of 5: a burst of new clients would lose SYNs and
        // wait a second for each retry. Listening again on the bound socket raises it.
        if (listening >= 0) ::listen(listening, SOMAXCONN);
        return true;
    }

    void serve() {
        if (options.cpu >= 0) {  // workers are created by this thread and inherit its CPU set
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(options.cpu, &set);
            pthread_setaffinity_np(pthread_self(), sizeof set, &set);
        }
        server.listen_after_bind();
    }
};

ChallengeServer::ChallengeServer(ChallengeSchedule schedule, ChallengeServerOptions options)
    : impl_(std::make_unique<Impl>(std::move(schedule), std::move(options))) {}

ChallengeServer::~ChallengeServer() { stop(); }

bool ChallengeServer::start() {
    if (!impl_->bind()) return false;
    impl_->thread = std::thread([this] { impl_->serve(); });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!impl_->server.is_running()) {
        if (std::chrono::steady_clock::now() > until) {
            platform::logError("Challenge server: did not start serving");
            stop();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool ChallengeServer::run() {
    if (!impl_->bind()) return false;
    platform::log("Challenge server: listening on http://" + impl_->options.bind + ":" + std::to_string(impl_->port) + "/");
    impl_->serve();
    return true;
}

void ChallengeServer::stop() {
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

int ChallengeServer::port() const { return impl_->port; }

}  // namespace app
