// The `game` executable run as a player or support would run it: exit codes and printed lines.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

struct GameRun {
    int exitCode = -1;
    std::string output;  // standard output and standard error, interleaved

    std::string firstLine() const { return output.substr(0, output.find('\n')); }
    bool has(const std::string& text) const { return output.find(text) != std::string::npos; }
    // The bot's lines: one per game and the summary.
    std::string results() const {
        std::string lines;
        for (size_t at = 0; at < output.size();) {
            const size_t end = std::min(output.find('\n', at), output.size());
            const std::string line = output.substr(at, end - at);
            if (line.rfind("game ", 0) == 0 || line.rfind("summary: ", 0) == 0) lines += line + "\n";
            at = end + 1;
        }
        return lines;
    }
};

// Runs `game` with these arguments (a shell word list) and an optional environment prefix.
GameRun game(const std::string& arguments, const std::string& environment = "") {
    const std::string command = environment + " " + GAME_BINARY_DIR "/game " + arguments + " 2>&1";
    GameRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class GameCommandTest : public testing::Test {
protected:
    GameCommandTest() {
        static std::atomic<int> counter{0};
        dir_ = fs::temp_directory_path() /
               ("cubehop-command-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(dir_);
    }
    ~GameCommandTest() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string folder(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

// Everything the seed decides (lane, gems, swings, the bot's aim) repeats from the printed seed.
TEST_F(GameCommandTest, AnUnseededRunPrintsAFreshSeedFirstAndReplaysFromIt) {
    const std::string bot = "hop --headless --autoplay --games 2 --max-score 8 ";
    const GameRun first = game(bot + "--data-dir " + folder("first"));
    const GameRun second = game(bot + "--data-dir " + folder("second"));
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const std::string prefix = "[info] Random seed ";
    ASSERT_EQ(first.firstLine().rfind(prefix, 0), 0u) << first.output;
    EXPECT_NE(first.firstLine(), second.firstLine());

    const std::string seed = first.firstLine().substr(prefix.size(), first.firstLine().find(' ', prefix.size()) -
                                                                           prefix.size());
    const GameRun replay = game(bot + "--data-dir " + folder("replay") + " --seed " + seed);
    EXPECT_EQ(replay.firstLine(), first.firstLine());
    EXPECT_EQ(replay.results(), first.results());
    EXPECT_NE(first.results().find("game 2:"), std::string::npos) << first.output;

    EXPECT_EQ(game("demo --frames 1 --seed 42 --data-dir " + folder("demo")).firstLine(),
              "[info] Random seed 42 (replay with --seed 42)");
}

}  // namespace
