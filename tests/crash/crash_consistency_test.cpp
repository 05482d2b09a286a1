// Kills the crash writer at seeded random moments and checks after every kill that the next launch finds each value
// and file whole, no older than the last confirmed round, and no temporary file left.
// CUBEHOP_CRASH_KILLS sets the number of kills (100 by default; ./test --crash N).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/core/engine.hpp"
#include "tests/crash/crash_rounds.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int killsAsked() {
    const char* text = std::getenv("CUBEHOP_CRASH_KILLS");
    if (text == nullptr || *text == '\0') return 100;
    const long n = std::strtol(text, nullptr, 10);
    return n >= 1 && n <= 1'000'000 ? static_cast<int>(n) : 100;
}

// One run of the writer, killed after a delay; returns the last round it confirmed (or `confirmed` when none).
struct WriterRun {
    std::int64_t lastConfirmed = 0;
    bool ready = false;
};

WriterRun runAndKill(const fs::path& folder, std::int64_t confirmed, bool waitForReady, std::chrono::microseconds delay) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return {};
    const std::string program = std::string(GAME_BINARY_DIR) + "/crash_writer";
    const std::string first = std::to_string(confirmed + 1);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 3);  // dup2 clears close-on-exec on the copy
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        ::execl(program.c_str(), program.c_str(), folder.c_str(), first.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    WriterRun run{confirmed, false};
    std::string pending;
    const auto readLines = [&](int timeoutMs) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return false;
        char buffer[4096];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0) return false;
        pending.append(buffer, static_cast<size_t>(n));
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string line = pending.substr(0, end);
            if (line == "ready") {
                run.ready = true;
            } else {
                run.lastConfirmed = std::stoll(line);
            }
        }
        return true;
    };
    if (waitForReady) {
        const auto until = Clock::now() + std::chrono::seconds(20);
        while (!run.ready && Clock::now() < until) readLines(100);
    }
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    while (readLines(0)) {
    }
    ::close(fds[0]);
    return run;
}

TEST(CrashConsistency, EveryKillLeavesTheLastConfirmedRoundOrTheOneAfterIt) {
    const int kills = killsAsked();
    const std::uint64_t seed = 20261226;
    std::mt19937_64 random(seed);
    const fs::path folder = fs::temp_directory_path() / ("cubehop-crash-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);

    std::int64_t confirmed = 0;
    int corrupt = 0, duringStartup = 0;
    const auto started = Clock::now();
    for (int kill = 0; kill < kills; ++kill) {
        // One kill in four lands anywhere from the start (opening, sweeping); the rest while rounds are written.
        const bool anywhere = random() % 4 == 0;
        const std::chrono::microseconds delay(random() % (anywhere ? 250'000 : 200'000));
        const WriterRun run = runAndKill(folder, confirmed, !anywhere, delay);
        if (!anywhere) {
            ASSERT_TRUE(run.ready) << "the writer did not start (kill " << kill << ")";
        }
        if (run.lastConfirmed == confirmed) ++duringStartup;
        confirmed = run.lastConfirmed;

        platform::Engine launch(platform::EngineConfig{.dataFolder = folder});
        const auto problems = crashtest::checkFolder(launch, confirmed);
        if (!problems.empty()) ++corrupt;
        for (const auto& p : problems) ADD_FAILURE() << "kill " << kill << ": " << p;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::printf("figures: crash kills=%d corrupt=%d rounds=%lld kills-before-a-round=%d seed=%llu seconds=%.1f\n", kills,
                corrupt, static_cast<long long>(confirmed), duringStartup, static_cast<unsigned long long>(seed), seconds);
    EXPECT_EQ(corrupt, 0);
    EXPECT_GT(confirmed, kills / 4) << "too few rounds were confirmed for the kills to have hit writes";
    fs::remove_all(folder);
}

}  // namespace
