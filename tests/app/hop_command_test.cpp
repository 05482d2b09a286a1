// The `game hop` command line: usage errors, and what a run cut short says.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

struct Result {
    int code;
    std::string out;
};

// The data folder's name joins the process id and a hash of the arguments, so different command
// lines and test processes running side by side keep separate state. A code of -1 means that the
// pipe did not open or that the program did not exit by itself.
Result game(const std::string& args) {
    const auto data = std::filesystem::temp_directory_path() /
                      ("cubehop-hop-command-" + std::to_string(::getpid()) + "-" + std::to_string(std::hash<std::string>{}(args)));
    const std::string cmd = std::string(GAME_BINARY_DIR) + "/game " + args + " --data-dir " + data.string() + " 2>&1";
    Result r{-1, {}};
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), int(buf.size()), p)) r.out += buf.data();
    // pclose waits for the program to end, so the folder is removed only after that, when the
    // program can no longer write into it.
    const int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::filesystem::remove_all(data);
    return r;
}

}  // namespace

TEST(HopCommand, UsageErrorsAreRefusedWithTheUsage) {
    struct Case {
        const char* args;
        const char* says;
    } cases[] = {
        {"hop extra", "hop takes no arguments"},
        {"hop --headless --every 30", "--every needs --record DIR"},
        {"hop --fps 0", "--fps needs"},
    };
    for (const Case& c : cases) {
        const Result r = game(c.args);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ":\n" << r.out;
        EXPECT_NE(r.out.find("usage: game"), std::string::npos) << c.args;
    }
}

TEST(HopCommand, ARunCutBeforeTheGameEndsSaysSo) {
    const Result r = game("hop --headless --autoplay --frames 20 --seed 1");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("before the first game ended"), std::string::npos) << r.out;
    // A cut run must not pass for a result of zero. This is a substring search, so "10 games"
    // would fail it too.
    EXPECT_EQ(r.out.find("0 games"), std::string::npos) << r.out;
}
