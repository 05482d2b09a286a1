// The `game challenge-server` command, run as players' tooling would run it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/data_files.hpp"
#include "platform/storage/json.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/raw_connection.hpp"

namespace {

namespace fs = std::filesystem;

// What one finished run left behind. exitCode stays -1 when the pipe could not be opened or the
// process did not exit normally, so no expected code can match it by accident.
struct CommandRun {
    int exitCode = -1;
    std::string output;  // standard output and error
};

// Runs `game` with these arguments; one still running after `limitSeconds` is ended (exit 124).
CommandRun game(const std::string& arguments, int limitSeconds = 60) {
    CommandRun r;
    // The whole line goes to a shell, which splits `arguments` at spaces, so the paths put into it
    // must hold none. 2>&1 merges standard error into the pipe, which lets the tests search
    // `output` for error messages too.
    const std::string command =
        "timeout " + std::to_string(limitSeconds) + " " + std::string(GAME_BINARY_DIR) + "/game " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) r.output.append(buf, n);
    // pclose waits for the command and returns a wait status, not an exit code. The 124 that
    // timeout gives is a normal exit, so it passes through unchanged.
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

const char* kCatalogue = R"({"challenges":[
  {"challengeId":"a","name":"A","actionId":"a","maxProgress":"1","rewardId":"coins","rewardAmount":"1"},
  {"challengeId":"b","name":"B","actionId":"b","maxProgress":"2","rewardId":"coins","rewardAmount":"2"},
  {"challengeId":"c","name":"C","actionId":"c","maxProgress":"3","rewardId":"coins","rewardAmount":"3"}]})";

// Gives each test a scratch folder that first appears when write() is called, so a test must write
// something before it uses dir_ directly. The destructor removes the folder with everything in it.
class ChallengeServerCommandTest : public testing::Test {
protected:
    ~ChallengeServerCommandTest() override { fs::remove_all(dir_); }
    fs::path write(const std::string& name, const std::string& text) {
        fs::create_directories(dir_);
        platform::writeFileAtomic(dir_ / name, text);
        return dir_ / name;
    }
    // The process id keeps test processes running side by side apart. Tests within one process
    // reuse the same path, which works because each fixture clears it before the next is built.
    fs::path dir_ = fs::temp_directory_path() / ("cubehop-challenge-cmd-" + std::to_string(::getpid()));
};

TEST_F(ChallengeServerCommandTest, ExportWritesOneDocumentPerDayWithIncreasingDates) {
    std::string entries;
    for (int i = 0; i < 5; ++i)
        entries += std::string(i ? "," : "") + R"({"challengeId":"c)" + std::to_string(i) +
                   R"(","name":"n","actionId":"a","maxProgress":"3","rewardId":"coins","rewardAmount":"5"})";
    const fs::path catalogue = write("catalogue.json", R"({"challenges":[)" + entries + "]}");
    const CommandRun run = game("challenge-server --catalogue " + catalogue.string() + " --export " + (dir_ / "out").string() +
                         " --days 3 --seed 9");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir_ / "out")) files.push_back(e.path());
    // Directory order is unspecified. Sorting by path gives the order in which the dates are
    // checked, so the exported file names have to sort by day.
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 3u);
    long long previous = 0;
    for (const fs::path& f : files) {
        EXPECT_NE(run.output.find(f.string()), std::string::npos);
        auto doc = platform::parseJsonObject(platform::readTextFile(f), "exported document");
        ASSERT_TRUE(doc.has_value());
        const long long start = std::stoll((*doc)["startDate"].get<std::string>());
        // Zero marks the first file, which has no predecessor; each later document must start
        // exactly one day, 86400 seconds, after the one before.
        if (previous) {
            EXPECT_EQ(start, previous + 86400) << f;
        }
        previous = start;
        EXPECT_EQ((*doc)["challenges"].size(), 3u);
    }
}

// Exit code 1 stands for a catalogue that cannot be used, 2 for a wrong command line; in both
// cases the output must name the reason.
TEST_F(ChallengeServerCommandTest, ABadCatalogueOrAMissingArgumentStopsItWithTheReason) {
    const fs::path shortList = write("short.json", R"({"challenges":[]})");
    CommandRun run = game("challenge-server --port 1 --catalogue " + shortList.string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("challenges: 0 entries, at least 3 needed"), std::string::npos) << run.output;

    run = game("challenge-server --port 1");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("needs --catalogue FILE"), std::string::npos) << run.output;
}

}  // namespace

namespace {

using namespace std::chrono_literals;
using testsupport::RawConnection;

TEST_F(ChallengeServerCommandTest, SaysWhenItCanBeReachedFromTheNetworkAndWritesUrlsThatWork) {
    const fs::path catalogue = write("catalogue.json", kCatalogue);
    const std::string port = std::to_string(testsupport::freeLoopbackPort());
    // --seconds 0.2 makes the server end by itself with code 0, so game() gets the full output
    // without having to stop it.
    CommandRun run = game("challenge-server --catalogue " + catalogue.string() + " --port " + port + " --seconds 0.2");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("listening on http://127.0.0.1:" + port + "/"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("reachable from the network"), std::string::npos) << run.output;

    run = game("challenge-server --catalogue " + catalogue.string() + " --port " + port + " --bind 0.0.0.0 --seconds 0.2");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("0.0.0.0 is reachable from the network, not only from this machine"), std::string::npos)
        << run.output;

    run = game("challenge-server --catalogue " + catalogue.string() + " --port " + port + " --bind :: --seconds 0.2");
    if (run.exitCode == 0) {  // where the machine has IPv6
        // An IPv6 address needs brackets in a URL, while the notice below prints it bare.
        EXPECT_NE(run.output.find("listening on http://[::]:" + port + "/"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(":: is reachable from the network"), std::string::npos) << run.output;
    }
}

TEST_F(ChallengeServerCommandTest, UsageErrorsAndCataloguesThatAreNotFilesStopItAtOnce) {
    const fs::path catalogue = write("catalogue.json", kCatalogue);
    CommandRun run = game("challenge-server --catalogue " + catalogue.string() + " --export " + (dir_ / "out").string() +
                          " --port 8080");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("leave out --port"), std::string::npos) << run.output;
    // The clash of --export and --port must be found before the export starts: not even its folder
    // may exist.
    EXPECT_FALSE(fs::exists(dir_ / "out"));

    // Nobody writes into the FIFO: opening it for reading would wait forever.
    const fs::path fifo = dir_ / "catalogue.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A command that blocked on opening the FIFO would be ended after 10 seconds with 124 and so
    // fail the check for 1.
    for (const fs::path& notAFile : {fifo, dir_}) {
        run = game("challenge-server --catalogue " + notAFile.string() + " --port 1 --seconds 5", 10);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("cannot read the catalogue " + notAFile.string() + ": not a regular file"),
                  std::string::npos)
            << run.output;
    }
}

// Ten thousand connections that are idle or sending a request slowly: a normal client is
// still answered, and SIGTERM still stops the process.
TEST_F(ChallengeServerCommandTest, TenThousandIdleAndSlowConnectionsNeitherBlockAClientNorTheStop) {
    constexpr int kOpen = 10000;
    // Both ends need a descriptor for each connection. The limit is raised before the server
    // starts because a child process inherits it; the 200 extra leave room for other files.
    if (!testsupport::raiseOpenFileLimit(kOpen + 200)) GTEST_SKIP() << "cannot raise the open-file limit to " << kOpen + 200;
    const fs::path catalogue = write("catalogue.json", kCatalogue);
    const int port = testsupport::freeLoopbackPort();
    testsupport::ChildProcess server;
    ASSERT_TRUE(server.start(std::string(GAME_BINARY_DIR) + "/game",
                             {"challenge-server", "--catalogue", catalogue.string(), "--port", std::to_string(port)},
                             {}, (dir_ / "server.log").string()));
    RawConnection probe;
    // The server needs a moment before it listens, so connecting is retried up to 500 times with
    // 10 ms between, about five seconds.
    for (int i = 0; i < 500 && !probe.connectTo(port); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(probe.connected()) << platform::readTextFile(dir_ / "server.log");

    std::vector<RawConnection> open(kOpen);
    int connected = 0;
    for (int i = 0; i < kOpen; ++i) {
        if (!open[i].connectTo(port)) continue;
        ++connected;
        // Odd connections send a header that never reaches its blank line, even ones stay silent:
        // 5000 of each.
        if (i % 2) open[i].send("GET / HTTP/1.1\r\nHost: slow\r\nX-Slow: ");  // never finished
    }
    EXPECT_EQ(connected, kOpen);

    RawConnection normal(port);
    normal.send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    const std::string answer = normal.receiveAnswer(10s);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer.substr(0, 200);

    // `open` still holds its sockets here, so the stop has to finish within 10 seconds despite
    // them, with exit code 0.
    EXPECT_EQ(server.stop(SIGTERM, 10s), std::optional<int>(0)) << platform::readTextFile(dir_ / "server.log");
    EXPECT_NE(platform::readTextFile(dir_ / "server.log").find("Challenge server: stopped"), std::string::npos);
}

}  // namespace
