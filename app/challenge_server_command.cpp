// game challenge-server: serves (or exports) the daily-challenge documents.
#include <signal.h>

#include <cerrno>
#include <ctime>
#include <iostream>

#include "app/challenge_server.hpp"
#include "app/commands.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/data_files.hpp"

namespace app {

using retention::ChallengeSchedule;

namespace {

int exportDocuments(const ChallengeSchedule& schedule, const Options& o) {
    std::error_code ec;
    std::filesystem::create_directories(*o.exportDir, ec);
    if (ec) {
        std::cerr << "game: cannot create " << o.exportDir->string() << ": " << ec.message() << "\n";
        return 1;
    }
    const std::int64_t today = ChallengeSchedule::dayOf(systemSecondsSinceYearOne());
    for (std::int64_t day = today; day < today + o.days; ++day) {
        const auto file = *o.exportDir / (ChallengeSchedule::dateName(day) + ".json");
        const std::string text = schedule.documentText(day);
        if (!platform::writeFileAtomic(file, text)) return 1;
        std::cout << file.string() << "\t" << ChallengeSchedule::etagOf(text) << "\n";
    }
    return 0;
}

}  // namespace

int runChallengeServer(const Options& o) {
    if (!o.catalogue) {
        std::cerr << "game: challenge-server needs --catalogue FILE\n";
        return 2;
    }
    std::optional<std::string> text = platform::readFileBytes(*o.catalogue);
    if (!text) {
        std::cerr << "game: cannot read the catalogue " << o.catalogue->string() << "\n";
        return 1;
    }
    std::string error;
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
    sigemptyset(&quit);
    sigaddset(&quit, SIGINT);
    sigaddset(&quit, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &quit, nullptr);

    ChallengeServerOptions options;
    options.bind = o.bind;
    options.port = *o.port;
    options.logRequests = true;
    ChallengeServer server(std::move(*schedule), options);
    if (!server.start()) return 1;
    platform::log("Challenge server: listening on http://" + o.bind + ":" +
                  std::to_string(server.port()) + "/");
    if (o.seconds) {  // a bounded run (scripts, checks)
        timespec wait{static_cast<time_t>(*o.seconds),
                      static_cast<long>((*o.seconds - static_cast<double>(static_cast<time_t>(*o.seconds))) * 1e9)};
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
