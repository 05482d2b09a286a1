// game challenge-server: serves (or exports) the daily-challenge documents.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <iostream>

#include "app/challenge_server.hpp"
#include "app/commands.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/data_files.hpp"

namespace app {

using retention::ChallengeSchedule;

namespace {

// Writes one JSON file a day, from today on, and prints each path with the document's etag,
// separated by a tab. With today as day 100 and o.days 3 it writes days 100, 101 and 102; with
// zero or fewer days it writes nothing and succeeds. The first failed write ends the run with
// status 1 and leaves the files of earlier days in place.
int exportDocuments(const ChallengeSchedule& schedule, const Options& o) {
    std::error_code ec;
    std::filesystem::create_directories(*o.exportDir, ec);
    if (ec) {
        std::cerr << "game: cannot create " << o.exportDir->string() << ": " << ec.message() << "\n";
        return 1;
    }
    // Read once, before the loop, so an export that runs past midnight still covers one unbroken
    // range of days.
    const std::int64_t today = ChallengeSchedule::dayOf(systemSecondsSinceYearOne());
    for (std::int64_t day = today; day < today + o.days; ++day) {
        const auto file = *o.exportDir / (ChallengeSchedule::dateName(day) + ".json");
        const std::string text = schedule.documentText(day);
        if (!platform::writeFileAtomic(file, text)) return 1;
        std::cout << file.string() << "\t" << ChallengeSchedule::etagOf(text) << "\n";
    }
    return 0;
}

// Reads the catalogue, refusing anything but a regular file before opening it (a FIFO or a
// device would block the open or the read forever), and opening without blocking all the same
// in case the path is swapped in between.
std::optional<std::string> readCatalogue(const std::filesystem::path& path, std::string& error) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file is accepted.
    if (::stat(path.c_str(), &st) != 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        return std::nullopt;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    std::string text;
    const std::string tooLarge = "larger than " + std::to_string(platform::kMaxDataFileBytes) + " bytes";
    // The open descriptor is checked again because the path may now name something else. From here
    // on `error` also steers the loop: once it is set nothing more is read, yet control still
    // reaches the close below.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) error = "not a regular file";
    char buf[65536];
    while (error.empty()) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A read interrupted by a signal has delivered nothing and is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = std::strerror(errno);
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
        // The limit is checked on what was really read, not on the size stat gave, so a file that
        // grows meanwhile cannot fill memory: the text exceeds the limit by at most one buffer. A
        // file of exactly the limit passes.
        if (text.size() > platform::kMaxDataFileBytes) error = tooLarge;
    }
    ::close(fd);
    // An empty file gives an empty string, not nullopt; whether that is a catalogue is left to
    // fromCatalogue.
    if (!error.empty()) return std::nullopt;
    return text;
}

// Every connection is a file descriptor: take all the process may have.
void raiseOpenFileLimit() {
    // Raises the soft limit to the hard one, which needs no privilege. A failure is ignored and
    // the server runs with the limit it has.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace

// Returns 2 for a usage error, 1 when the catalogue, the export or the start fails, and 0
// otherwise. The catalogue is read and parsed before the port is asked for, because an export
// needs the first but not the second.
int runChallengeServer(const Options& o) {
    if (!o.catalogue) {
        std::cerr << "game: challenge-server needs --catalogue FILE\n";
        return 2;
    }
    if (o.exportDir && (o.port || o.logRequests)) {
        std::cerr << "game: challenge-server --export writes files and serves nothing: leave out "
                  << (o.port ? "--port" : "--log-requests") << "\n";
        return 2;
    }
    std::string error;
    std::optional<std::string> text = readCatalogue(*o.catalogue, error);
    if (!text) {
        std::cerr << "game: cannot read the catalogue " << o.catalogue->string() << ": " << error << "\n";
        return 1;
    }
    std::optional<ChallengeSchedule> schedule = ChallengeSchedule::fromCatalogue(*text, o.seed, error);
    if (!schedule) {
        std::cerr << "game: catalogue " << o.catalogue->string() << ": " << error << "\n";
        return 1;
    }
    if (o.exportDir) return exportDocuments(*schedule, o);
    if (!o.port) {
        std::cerr << "game: challenge-server needs --port P (or --export DIR)\n";
        return 2;
    }

    // The server's threads inherit a mask with these blocked; this thread waits for them.
    sigset_t quit;
    // Unblocked, these signals would end the process at once by default. Blocked before start(),
    // one that arrives early stays pending until the wait below takes it, so stop() still runs.
    sigemptyset(&quit);
    sigaddset(&quit, SIGINT);
    sigaddset(&quit, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &quit, nullptr);

    raiseOpenFileLimit();
    ChallengeServerOptions options;
    options.bind = o.bind;
    options.port = *o.port;
    options.logRequests = o.logRequests;
    // The schedule is moved into the server; `schedule` must not be used after this line.
    ChallengeServer server(std::move(*schedule), options);
    if (!server.start()) return 1;
    platform::log("Challenge server: listening on " + server.url());
    if (server.reachableFromNetwork())
        platform::log("Challenge server: " + o.bind + " is reachable from the network, not only from this machine");
    if (o.seconds) {  // a bounded run (scripts, checks)
        // Splits the seconds into whole seconds and nanoseconds: 2.5 becomes 2 and 500000000.
        timespec wait{static_cast<time_t>(*o.seconds),
                      static_cast<long>((*o.seconds - static_cast<double>(static_cast<time_t>(*o.seconds))) * 1e9)};
        // A quit signal returns its number and the timeout fails with EAGAIN; both end the wait.
        // Only an interruption by another signal repeats it.
        while (sigtimedwait(&quit, nullptr, &wait) < 0 && errno == EINTR) {
        }
    } else {
        int sig = 0;
        sigwait(&quit, &sig);
    }
    server.stop();
    platform::log("Challenge server: stopped");
    return 0;
}

}  // namespace app
