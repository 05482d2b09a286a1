// --record-input and --replay through the `game` executable: a recorded bot run plays again
// frame for frame, and a replay file that cannot be played ends the command with exit 2 and a
// line that says why.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// exitCode stays -1 when the pipe cannot be opened or the program is ended by a signal, so it
// matches neither 0 nor 2.
struct GameRun {
    int exitCode = -1;
    std::string output;
};

GameRun game(const std::string& arguments) {
    const std::string command = std::string(GAME_BINARY_DIR) + "/game " + arguments + " 2>&1";
    GameRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Each frame line's frame, state hash and object count (the events aside).
std::vector<std::string> states(const fs::path& trace) {
    // Object lines start with '~' and are dropped. A line without " |" is kept whole, because
    // substr then runs to its end.
    std::ifstream in(trace);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '~') out.push_back(line.substr(0, line.find(" |")));
    return out;
}

// The test framework builds a new fixture for each test, so each one starts with an empty folder
// and loses its files afterwards, even when an ASSERT ends it early.
struct RunInputTest : testing::Test {
    fs::path dir = fs::temp_directory_path() / ("cubehop-run-input-" + std::to_string(::getpid()));
    RunInputTest() { fs::create_directories(dir); }
    ~RunInputTest() override { fs::remove_all(dir); }
    std::string file(const char* name) const { return (dir / name).string(); }
};

}  // namespace

TEST_F(RunInputTest, ARecordedBotRunReplaysFrameForFrame) {
    for (const std::string command : {"runner --level 2", "hop"}) {
        SCOPED_TRACE(command);
        const GameRun recorded = game(command + " --headless --autoplay --seed 11 --frames 240 --record-input " +
                                  file("run.rec") + " --trace " + file("recorded.trace"));
        ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
        // The replay gets no seed, no --autoplay and no frame count, so equal states show that the
        // recording supplies them. The command itself is repeated, level included, because a
        // recording made with another command is refused.
        const GameRun replayed = game(command + " --headless --replay " + file("run.rec") + " --trace " + file("replayed.trace"));
        ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
        const auto a = states(file("recorded.trace")), b = states(file("replayed.trace"));
        // The length is checked before the comparison, since two empty traces would also be equal.
        ASSERT_EQ(a.size(), 241u);  // 240 frames and the end line
        EXPECT_EQ(a, b);
    }
}

TEST_F(RunInputTest, AReplayThatCannotBePlayedEndsWithExit2) {
    // Each temporary stream closes at the end of its statement, so the bytes are on disk before
    // the game starts.
    std::ofstream(file("garbage.rec")) << "not a replay\n";
    std::ofstream(file("kit.rec")) << "cubehop-input 1\ncommand \"kit\"\nframe 0.016\nend 1\n";
    std::ofstream(file("level.rec")) << "cubehop-input 1\ncommand \"runner --level 3\"\nframe 0.016\nend 1\n";
    // The --autoplay case reuses level.rec, whose command does not match either, yet it expects
    // the message about --autoplay. The prefs case likewise expects the message about the command
    // and not one about the recording.
    const struct {
        std::string arguments, says;
    } cases[] = {
        {"runner --headless --replay " + file("missing.rec"), "missing.rec: cannot be read"},
        {"runner --headless --replay " + file("garbage.rec"), "garbage.rec:1: not a replay file"},
        {"runner --headless --replay " + file("kit.rec"), "was recorded with 'kit', not 'runner'"},
        {"runner --headless --replay " + file("level.rec"), "was recorded with 'runner --level 3', not 'runner'"},
        {"runner --headless --autoplay --replay " + file("level.rec"), "it takes no --autoplay"},
        {"prefs list --replay " + file("kit.rec"), "go with hop, runner, hazards and kit, not 'prefs list'"},
    };
    for (const auto& c : cases) {
        const GameRun r = game(c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.arguments << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.arguments << "\n" << r.output;
    }
}
