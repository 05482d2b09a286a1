/*
 * Serves one document over HTTP from a few event loops, each run by one thread. The first loop
 * also accepts connections and deals them out to the loops in turn; from then on a connection is
 * touched by its own loop's thread, so it needs no lock. It passes through read, parse, respond,
 * answer and answered, then returns to reading or lingers before closing. Meanwhile it sits in the
 * queue of its phase, where sweep finds expired deadlines. The loops share Site, whose current
 * document is guarded by a mutex.
 */
#include "app/challenge_server.hpp"

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <ctime>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "app/challenge_server_http.hpp"
#include "platform/core/log.hpp"

namespace app {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using retention::ChallengeSchedule;

std::int64_t systemSecondsSinceYearOne() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count() + retention::kUnixEpochSeconds;
}

namespace {

constexpr std::uint32_t kMaxHeadBytes = 8192;   // request line and header fields, each
// The most one connection can buffer, 16384 bytes. flat_buffer throws when asked to grow past its
// maximum, so read limits each chunk to the room left.
constexpr std::size_t kMaxBufferBytes = 2 * kMaxHeadBytes;
constexpr std::size_t kReadChunk = 2048;
// A timeout can therefore take effect about this much late.
constexpr auto kSweepInterval = std::chrono::milliseconds(50);
constexpr auto kLingerTime = std::chrono::seconds(1);  // reading what a client still sends after a closing answer
constexpr auto kAcceptPause = std::chrono::milliseconds(50);  // after running out of file descriptors
constexpr int kMaxThreads = 4;
constexpr int kMaxAutoConnections = 20000;

// Counts the CPUs in the process's affinity mask, not the machine's: a process pinned to 2 of 16
// gets 2. A failed query counts as 1.
int cpusAvailable() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return CPU_COUNT(&set) > 0 ? CPU_COUNT(&set) : 1;
}

int connectionsAllowedByFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kMaxAutoConnections;
    // A soft limit of 1024 gives 960 connections; a limit of 50 would give -14 and is raised to
    // 16.
    const long usable = static_cast<long>(limit.rlim_cur) - 64;  // the process's other files
    return static_cast<int>(std::clamp(usable, 16L, static_cast<long>(kMaxAutoConnections)));
}

// "Sat, 26 Dec 2026 13:24:52 GMT"
std::string httpDate(std::int64_t secondsSinceYearOne) {
    const std::time_t unix = static_cast<std::time_t>(secondsSinceYearOne - retention::kUnixEpochSeconds);
    std::tm tm{};
    // The reentrant form is needed because several loops may format a date at the same moment.
    gmtime_r(&unix, &tm);
    char text[40];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &tm);
    return text;
}

// Today's document, built once per day and shared by the event loops.
struct Today {
    // Matches no real day, so the first request for a document builds one.
    std::int64_t day = INT64_MIN;
    std::string body;
    std::string etag;
};

// The heads of every answer for one second of the clock, each without its closing line
// break (a keep-alive or a closing tail follows). Rebuilt by each loop when the second
// changes; a write in progress keeps the one it started with.
struct Heads {
    std::int64_t second = INT64_MIN;
    // Keeps the body alive for writes still sending it after the day has changed.
    std::shared_ptr<const Today> today;
    std::string ok, notModified, notFound, notAllowed, badRequest, tooLarge;
};

enum class Answer { Ok, NotModified, NotFound, NotAllowed, BadRequest, TooLarge };

// Used for the log line; the status sent to the client is spelled out in headsFor, so the two must
// agree.
int statusOf(Answer a) {
    switch (a) {
        case Answer::Ok: return 200;
        case Answer::NotModified: return 304;
        case Answer::NotFound: return 404;
        case Answer::NotAllowed: return 405;
        case Answer::BadRequest: return 400;
        case Answer::TooLarge: return 431;
    }
    return 500;
}

// The result points into h, which must outlive any write that uses it.
const std::string& headOf(const Heads& h, Answer a) {
    switch (a) {
        case Answer::Ok: return h.ok;
        case Answer::NotModified: return h.notModified;
        case Answer::NotFound: return h.notFound;
        case Answer::NotAllowed: return h.notAllowed;
        case Answer::BadRequest: return h.badRequest;
        case Answer::TooLarge: return h.tooLarge;
    }
    return h.badRequest;
}

// HTTP/1.1 keeps connections open by default, so the empty line that ends the head is enough.
constexpr std::string_view kKeepAliveTail = "\r\n";
constexpr std::string_view kCloseTail = "Connection: close\r\n\r\n";
// An HTTP/1.0 client keeps the connection only when the answer says so.
constexpr std::string_view kKeepAlive10Tail = "Connection: keep-alive\r\n\r\n";

// Where a connection is in its life; each waiting phase has a queue of its own, ordered by
// deadline because every connection in it got the same timeout when it entered.
enum class Phase { Idle, Reading, Writing, Lingering, Closed };
// The phases before Closed, whose values index the queue array. Closed must stay last, and a new
// waiting phase needs this number raised.
constexpr int kQueues = 4;

struct Loop;

// No container owns a connection: the handler of its pending operation holds the shared_ptr, while
// the queues hold plain pointers. It must therefore leave its queue before the last handler lets
// go, which close sees to.
struct Connection {
    Connection(Loop& l, tcp::socket s) : loop(l), socket(std::move(s)), buffer(kMaxBufferBytes) {}

    Loop& loop;
    tcp::socket socket;
    // May hold bytes beyond the current request head, the start of a request sent early.
    boost::beast::flat_buffer buffer;
    // One parser handles one request: answered drops it and parse makes the next.
    std::optional<http::request_parser<http::empty_body>> parser;
    Phase phase = Phase::Idle;
    Clock::time_point deadline;
    Connection* prev = nullptr;
    Connection* next = nullptr;
    std::shared_ptr<const Heads> heads;  // held while an answer is written
    // Head, tail and body, sent together without being copied into one string.
    std::array<asio::const_buffer, 3> out;
    bool closeAfterAnswer = false;
    std::string peer;  // only when requests are logged
};

// An intrusive list of connections in one phase, oldest first.
struct Queue {
    Connection* head = nullptr;
    Connection* tail = nullptr;
    void push(Connection* c) {
        c->prev = tail;
        c->next = nullptr;
        (tail ? tail->next : head) = c;
        tail = c;
    }
    // Takes constant time. c must be in this very queue, because a missing neighbour makes it
    // rewrite head or tail.
    void remove(Connection* c) {
        (c->prev ? c->prev->next : head) = c->next;
        (c->next ? c->next->prev : tail) = c->prev;
        c->prev = c->next = nullptr;
    }
};

// What every loop answers from: the schedule, the options and today's document.
struct Site {
    Site(ChallengeSchedule s, ChallengeServerOptions o) : schedule(std::move(s)), options(std::move(o)) {
        // Lets currentHeads call the clock unchecked. A supplied clock is called from several loop
        // threads, so it must allow that.
        if (!options.now) options.now = systemSecondsSinceYearOne;
    }

    ChallengeSchedule schedule;
    ChallengeServerOptions options;
    // Guards the pointer; the Today behind it is not changed once published.
    std::mutex todayMutex;
    std::shared_ptr<const Today> today = std::make_shared<Today>();

    // The document of the day that holds `now`, built once per day.
    std::shared_ptr<const Today> documentFor(std::int64_t now) {
        const std::int64_t day = ChallengeSchedule::dayOf(now);
        // Held while the document is built, so loops that reach a new day together wait for one
        // build instead of repeating it.
        std::lock_guard lock(todayMutex);
        // Tests for a different day rather than a later one, so a clock set back gets the right
        // document too.
        if (today->day != day) {
            auto next = std::make_shared<Today>();
            next->day = day;
            next->body = schedule.documentText(day);
            next->etag = ChallengeSchedule::etagOf(next->body);
            today = std::move(next);
        }
        return today;
    }

    std::shared_ptr<const Heads> headsFor(std::int64_t now) {
        auto h = std::make_shared<Heads>();
        h->second = now;
        h->today = documentFor(now);
        // Lets caches keep the answer exactly until the day ends: ten seconds before midnight UTC
        // gives max-age=10.
        const std::int64_t left = ChallengeSchedule::dayStart(h->today->day + 1) - now;
        const std::string date = "Date: " + httpDate(now) + "\r\n";
        // A public, read-only document: any page may read it.
        const std::string validators = "ETag: " + h->today->etag + "\r\nCache-Control: public, max-age=" +
                                       std::to_string(left > 0 ? left : 1) +
                                       "\r\nAccess-Control-Allow-Origin: *\r\n";
        h->ok = "HTTP/1.1 200 OK\r\n" + date + "Content-Type: application/json\r\nContent-Length: " +
                std::to_string(h->today->body.size()) + "\r\n" + validators;
        h->notModified = "HTTP/1.1 304 Not Modified\r\n" + date + validators;
        // Errors carry no text: the status says it all.
        const auto empty = [&date](std::string_view status, std::string_view extra) {
            // The zero length tells a client on a kept connection where the answer ends.
            return "HTTP/1.1 " + std::string(status) + "\r\n" + date + std::string(extra) + "Content-Length: 0\r\n";
        };
        h->notFound = empty("404 Not Found", "");
        h->notAllowed = empty("405 Method Not Allowed", "Allow: GET, HEAD\r\n");
        h->badRequest = empty("400 Bad Request", "");
        h->tooLarge = empty("431 Request Header Fields Too Large", "");
        return h;
    }
};

// One thread's share of the server. Once its thread runs, its state is touched from that thread
// alone: adopt and stop arrive through asio::post, the rest through handlers of ioc.
struct Loop {
    explicit Loop(Site& s, std::size_t capacity) : server(s), cap(capacity), sweepTimer(ioc) {}

    Site& server;
    // The hint of 1 tells Asio that a single thread runs this context. It is declared before
    // sweepTimer, which is built on it.
    asio::io_context ioc{1};
    std::size_t cap;
    // Open connections: raised by adopt, lowered by close, compared with cap.
    std::size_t count = 0;
    asio::steady_timer sweepTimer;
    std::array<Queue, kQueues> queues;
    std::shared_ptr<const Heads> heads;
    bool stopping = false;

    Clock::duration timeoutOf(Phase p) const {
        switch (p) {
            case Phase::Idle: return server.options.idleTimeout;
            case Phase::Reading:
            case Phase::Writing: return server.options.requestTimeout;
            case Phase::Lingering: return kLingerTime;
            case Phase::Closed: break;
        }
        return {};
    }

    // Moves a connection to the back of a phase's queue and starts that phase's timeout afresh.
    // Leaving the old queue comes first, as one pair of links serves all queues. p must not be
    // Closed, which has no queue.
    void enter(Connection& c, Phase p) {
        if (c.phase != Phase::Closed) queues[static_cast<int>(c.phase)].remove(&c);
        c.phase = p;
        c.deadline = Clock::now() + timeoutOf(p);
        queues[static_cast<int>(p)].push(&c);
    }

    // May be called again without effect, so count drops once per connection. Asio does not run
    // the aborted handlers inside this call; they run later, see Closed and return, and the last
    // one frees the connection.
    void close(Connection& c) {
        if (c.phase == Phase::Closed) return;
        queues[static_cast<int>(c.phase)].remove(&c);
        c.phase = Phase::Closed;
        boost::system::error_code ignored;
        c.socket.close(ignored);  // its pending operations end as aborted and drop their hold
        c.heads.reset();
        --count;
    }

    void adopt(tcp::socket socket) {
        // Returning early destroys the socket, which closes it.
        if (stopping) return;
        if (count >= cap && !shedOne()) return;  // every connection is in the middle of an answer: refused
        boost::system::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);  // an answer leaves at once, not a delayed ACK later
        auto c = std::make_shared<Connection>(*this, std::move(socket));
        if (server.options.logRequests) {
            const auto remote = c->socket.remote_endpoint(ignored);
            c->peer = ignored ? "?" : remote.address().to_string();
        }
        // A new connection starts with phase Idle but is in no queue yet; Closed stops enter from
        // removing it from one.
        c->phase = Phase::Closed;
        enter(*c, Phase::Idle);
        ++count;
        read(c);
    }

    // Makes room: a connection already closing, else the one idle longest, else the one
    // whose request has been arriving longest.
    bool shedOne() {
        for (const Phase p : {Phase::Lingering, Phase::Idle, Phase::Reading}) {
            if (Connection* c = queues[static_cast<int>(p)].head) {
                close(*c);
                return true;
            }
        }
        return false;
    }

    // Each queue is ordered by deadline, so the scan stops at the first connection still in time.
    // start makes the first call before the loop's thread exists; the timer makes the later ones.
    void sweep() {
        const auto now = Clock::now();
        for (Queue& q : queues)
            while (q.head && q.head->deadline <= now) close(*q.head);
        // Without a new wait the context can run out of work, which lets the thread end.
        if (stopping) return;
        sweepTimer.expires_after(kSweepInterval);
        sweepTimer.async_wait([this](const boost::system::error_code& ec) {
            if (!ec) sweep();
        });
    }

    // Cancels all that the loop waits for, so ioc.run returns once the aborted handlers have run.
    // A socket posted here afterwards is dropped by adopt.
    void stop() {
        stopping = true;
        sweepTimer.cancel();
        for (Queue& q : queues)
            while (q.head) close(*q.head);
    }

    void read(const std::shared_ptr<Connection>& c) {
        // With 15000 bytes buffered, 1384 are left, so the chunk shrinks from 2048 to that.
        const std::size_t room = std::min(kReadChunk, c->buffer.max_size() - c->buffer.size());
        if (room == 0) {  // cannot happen before the parser's own limit; answered all the same
            answer(c, Answer::TooLarge, true);
            return;
        }
        c->socket.async_read_some(c->buffer.prepare(room), [c](const boost::system::error_code& ec, std::size_t n) {
            // The read may have finished before close was called, with its handler still waiting
            // to run.
            if (c->phase == Phase::Closed) return;
            Loop& loop = c->loop;
            if (ec) {
                loop.close(*c);
                return;
            }
            c->buffer.commit(n);
            // Only the first bytes start the request's deadline. Later chunks do not renew it, so
            // the whole head must arrive within one timeout.
            if (c->phase == Phase::Idle) loop.enter(*c, Phase::Reading);
            loop.parse(c);
        });
    }

    // Parses what has arrived; answers a whole request head or reads on.
    void parse(const std::shared_ptr<Connection>& c) {
        if (!c->parser) {
            c->parser.emplace();
            c->parser->header_limit(kMaxHeadBytes);
        }
        boost::system::error_code ec;
        // Stops once the head is complete, leaving later bytes in the buffer for the next request.
        // The check for zero progress keeps an incomplete line from looping forever.
        while (c->buffer.size() > 0 && !c->parser->is_header_done()) {
            const std::size_t used = c->parser->put(c->buffer.data(), ec);
            c->buffer.consume(used);
            if (ec || used == 0) break;
        }
        // An incomplete head is no failure: what the parser did not consume stays buffered and is
        // offered again after the next read.
        if (ec == http::error::need_more) ec = {};
        if (ec) {
            // After a parse error the start of the next request is unknown, so the connection
            // cannot be kept.
            answer(c, ec == http::error::header_limit ? Answer::TooLarge : Answer::BadRequest, true);
            return;
        }
        if (!c->parser->is_header_done()) {
            read(c);
            return;
        }
        respond(c);
    }

    void respond(const std::shared_ptr<Connection>& c) {
        const auto& request = c->parser->get();
        const http::verb method = request.method();
        // A request with a body is answered and the connection closed: its body is not read.
        const bool close = !c->parser->keep_alive() || !c->parser->is_done();
        // Checked before the path, so a POST to an unknown path gets 405 rather than 404.
        if (method != http::verb::get && method != http::verb::head) {
            answer(c, Answer::NotAllowed, close);
            return;
        }
        const std::string_view target(request.target().data(), request.target().size());
        // The query is ignored: "/?a=1" becomes "/". Without a '?', find returns npos and substr
        // keeps the whole target.
        const std::string_view path = target.substr(0, target.find('?'));
        if (path != "/") {
            answer(c, Answer::NotFound, close, method == http::verb::head);
            return;
        }
        const Heads& h = currentHeads();
        const auto tags = request.find(http::field::if_none_match);
        const bool unchanged = tags != request.end() &&
                               ifNoneMatchHits(std::string_view(tags->value().data(), tags->value().size()), h.today->etag);
        answer(c, unchanged ? Answer::NotModified : Answer::Ok, close, method == http::verb::head);
    }

    // Formats the heads at most once per clock second in each loop, however many answers use them.
    // The reference holds until the next call, which may replace heads.
    const Heads& currentHeads() {
        const std::int64_t now = server.options.now();
        if (!heads || heads->second != now) heads = server.headsFor(now);
        return *heads;
    }

    void answer(const std::shared_ptr<Connection>& c, Answer a, bool closeAfter, bool headOnly = false) {
        const Heads& h = currentHeads();
        // Pins the strings that out points to: currentHeads may replace the loop's copy while this
        // write is still running.
        c->heads = heads;
        c->closeAfterAnswer = closeAfter;
        // Beast gives HTTP/1.0 as version 10. After a parse error the head may be unfinished, so
        // that is checked first.
        const bool http10 = c->parser && c->parser->is_header_done() && c->parser->get().version() == 10;
        const std::string_view tail = closeAfter ? kCloseTail : http10 ? kKeepAlive10Tail : kKeepAliveTail;
        const std::string& head = headOf(h, a);
        // HEAD gets the same head as GET, including the body's Content-Length, but no body.
        const bool body = a == Answer::Ok && !headOnly;
        c->out = {asio::buffer(head), asio::buffer(tail.data(), tail.size()),
                  body ? asio::buffer(h.today->body) : asio::const_buffer()};
        if (server.options.logRequests) logAnswer(*c, a);
        // One deadline covers the whole answer; partial writes do not extend it.
        enter(*c, Phase::Writing);
        asio::async_write(c->socket, c->out, [c](const boost::system::error_code& ec, std::size_t) {
            if (c->phase == Phase::Closed) return;
            c->loop.answered(c, ec);
        });
    }

    void answered(const std::shared_ptr<Connection>& c, const boost::system::error_code& ec) {
        c->heads.reset();
        if (ec) {
            close(*c);
            return;
        }
        c->parser.reset();
        if (c->closeAfterAnswer) {
            linger(c);
            return;
        }
        // These bytes must be parsed now: a new read would wait for data that may never come, as
        // the client has already sent its request.
        if (c->buffer.size() > 0) {  // the next request was sent before this answer
            enter(*c, Phase::Reading);
            parse(c);
            return;
        }
        enter(*c, Phase::Idle);
        read(c);
    }

    // Ends the sending side, then reads until the client closes (or the linger time ends),
    // so that unread bytes do not turn the close into a reset that could destroy the answer.
    void linger(const std::shared_ptr<Connection>& c) {
        boost::system::error_code ignored;
        c->socket.shutdown(tcp::socket::shutdown_send, ignored);
        // discard never calls enter, so this deadline stands however much the client goes on
        // sending.
        enter(*c, Phase::Lingering);
        discard(c);
    }

    void discard(const std::shared_ptr<Connection>& c) {
        c->buffer.clear();
        c->socket.async_read_some(c->buffer.prepare(kReadChunk), [c](const boost::system::error_code& ec, std::size_t) {
            if (c->phase == Phase::Closed) return;
            if (ec)
                c->loop.close(*c);
            else
                c->loop.discard(c);
        });
    }

    // Must run before answered drops the parser, which still holds the method and target.
    void logAnswer(const Connection& c, Answer a) {
        std::string line = "Challenge server: ";
        if (c.parser && c.parser->is_header_done()) {
            const auto& request = c.parser->get();
            line += printableTarget(std::string_view(request.method_string().data(), request.method_string().size()));
            line += ' ';
            line += printableTarget(std::string_view(request.target().data(), request.target().size()));
        } else {
            line += "(unreadable request)";
        }
        line += ' ' + std::to_string(statusOf(a)) + " from " + c.peer;
        platform::log(line);
    }
};

}  // namespace

struct ChallengeServer::Impl {
    Impl(ChallengeSchedule s, ChallengeServerOptions o) : site(std::move(s), std::move(o)) {}

    // Members are destroyed in reverse order: the timer and acceptor go before the loops whose
    // context they use, and the loops before the site they refer to.
    Site site;
    ChallengeServerOptions& options = site.options;
    std::vector<std::unique_ptr<Loop>> loops;
    std::optional<tcp::acceptor> acceptor;
    std::optional<asio::steady_timer> acceptPause;
    // Used by accept, first in start before any thread exists and then on the first loop's thread,
    // so it needs no lock.
    std::size_t nextLoop = 0;
    std::vector<std::thread> threads;
    tcp::endpoint endpoint;
    bool started = false;

    bool bind();
    void accept();
    void onAccepted(const boost::system::error_code& ec, tcp::socket socket, Loop& target);
};

bool ChallengeServer::Impl::bind() {
    boost::system::error_code ec;
    // Accepts numeric addresses only; a host name is refused, not looked up.
    const auto address = asio::ip::make_address(options.bind, ec);
    const auto cannot = [this](const std::string& why) {
        platform::logError("Challenge server: cannot listen on " + options.bind + ":" + std::to_string(options.port) +
                           ": " + why);
        return false;
    };
    if (ec) return cannot("not an IP address");
    if (options.port < 0 || options.port > 65535) return cannot("not a port");

    const int threadCount = std::clamp(options.threads > 0 ? options.threads : cpusAvailable(), 1, kMaxThreads);
    const int total = options.maxConnections > 0 ? options.maxConnections : connectionsAllowedByFileLimit();
    // The cap applies per loop, so the total can differ: 10 connections over 4 threads allow 2
    // each, 8 in all, and 3 over 4 allow 1 each, 4 in all.
    const std::size_t perLoop = static_cast<std::size_t>(std::max(1, total / threadCount));
    for (int i = 0; i < threadCount; ++i) loops.push_back(std::make_unique<Loop>(site, perLoop));

    acceptor.emplace(loops[0]->ioc);
    const tcp::endpoint wanted(address, static_cast<unsigned short>(options.port));
    // Address reuse only: another process must not be able to share (and take) the port.
    acceptor->open(wanted.protocol(), ec);
    // Each step runs only if the one before succeeded, so ec still holds the first error when it
    // is reported.
    if (!ec) acceptor->set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor->bind(wanted, ec);
    if (!ec) acceptor->listen(SOMAXCONN, ec);
    // Asks the system for the bound address, which carries the real port when 0 was requested.
    if (!ec) endpoint = acceptor->local_endpoint(ec);
    if (ec) {
        // The acceptor uses the first loop's context, so it must go before the loops do.
        acceptor.reset();
        loops.clear();
        return cannot(ec.message());
    }
    acceptPause.emplace(loops[0]->ioc);
    return true;
}

// Keeps one accept pending at a time. The new socket is tied to the target's context, but the
// handler runs on the first loop, which owns the acceptor.
void ChallengeServer::Impl::accept() {
    Loop& target = *loops[nextLoop];
    nextLoop = (nextLoop + 1) % loops.size();
    acceptor->async_accept(target.ioc, [this, &target](const boost::system::error_code& ec, tcp::socket socket) {
        onAccepted(ec, std::move(socket), target);
    });
}

void ChallengeServer::Impl::onAccepted(const boost::system::error_code& ec, tcp::socket socket, Loop& target) {
    if (ec == asio::error::operation_aborted || !acceptor || !acceptor->is_open()) return;
    if (ec == asio::error::no_descriptors || ec == asio::error::no_buffer_space || ec == asio::error::no_memory ||
        ec.value() == ENFILE) {
        // Out of descriptors: a pending connection would wake every wait at once. Pause.
        acceptPause->expires_after(kAcceptPause);
        acceptPause->async_wait([this](const boost::system::error_code& e) {
            if (!e) accept();
        });
        return;
    }
    // adopt must run on the target's own thread, hence the post. Other errors lose just this
    // connection, and accepting goes on.
    if (!ec) asio::post(target.ioc, [&target, s = std::move(socket)]() mutable { target.adopt(std::move(s)); });
    accept();
}

ChallengeServer::ChallengeServer(ChallengeSchedule schedule, ChallengeServerOptions options)
    : impl_(std::make_unique<Impl>(std::move(schedule), std::move(options))) {}

ChallengeServer::~ChallengeServer() { stop(); }

bool ChallengeServer::start() {
    if (impl_->started || !impl_->bind()) return false;
    impl_->started = true;
    // The first accept and each loop's first sweep come before that loop's thread: with nothing
    // pending, run would return at once.
    impl_->accept();
    for (auto& loop : impl_->loops) {
        loop->sweep();
        impl_->threads.emplace_back([l = loop.get()] { l->ioc.run(); });
    }
    return true;
}

// The flag makes a second call, such as the destructor's, do nothing. It must not be called from a
// loop's thread, which would then have to join itself.
void ChallengeServer::stop() {
    if (!impl_->started) return;
    impl_->started = false;
    // The acceptor and its timer belong to the first loop's thread, so they are closed there.
    // Capturing this is sound because the threads are joined before stop returns.
    asio::post(impl_->loops[0]->ioc, [this] {
        boost::system::error_code ignored;
        impl_->acceptor->close(ignored);
        impl_->acceptPause->cancel();
    });
    for (auto& loop : impl_->loops) asio::post(loop->ioc, [l = loop.get()] { l->stop(); });
    // Each loop's run ends when its last operation has finished.
    for (auto& t : impl_->threads) t.join();
    impl_->threads.clear();
}

// 0 until start has bound an address.
int ChallengeServer::port() const { return impl_->endpoint.port(); }

std::string ChallengeServer::url() const {
    const auto address = impl_->endpoint.address();
    const std::string host = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
    return "http://" + host + ":" + std::to_string(port()) + "/";
}

bool ChallengeServer::reachableFromNetwork() const { return !impl_->endpoint.address().is_loopback(); }

}  // namespace app
