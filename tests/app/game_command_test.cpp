// The `game` executable run as a player or support would run it: exit codes and printed lines.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/support/nested_json.hpp"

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
    static void writeText(const std::string& file, const char* text) {
        std::FILE* f = std::fopen(file.c_str(), "w");
        std::fputs(text, f);
        std::fclose(f);
    }
    static std::vector<std::string> namesIn(const std::string& dir) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        return names;
    }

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

// The support commands only look: a folder they cannot use is an error (exit 1) with a clear
// message, never a fallback, and they create nothing.
TEST_F(GameCommandTest, PrefsOnAnUnusableFolderFailsAndCreatesNothing) {
    const std::string file = folder("file");
    writeText(file, "");
    struct Case {
        const char* what;
        std::string arguments;
        std::string environment;
        std::string message;
    };
    const Case cases[] = {
        {"a file", "--data-dir " + file, "", "game: data folder " + file + " is not a folder"},
        {"under a file", "--data-dir " + file + "/data", "",
         "game: data folder " + file + "/data cannot be used (Not a directory)"},
        {"missing", "--data-dir " + folder("missing"), "",
         "game: data folder " + folder("missing") + " does not exist"},
        {"no HOME", "", "env -u HOME -u CUBEHOP_DATA_DIR -u XDG_DATA_HOME",
         "game: no data folder (HOME is not set); give --data-dir DIR"},
        {"empty HOME", "", "env HOME= CUBEHOP_DATA_DIR= XDG_DATA_HOME=",
         "game: no data folder (HOME is not set); give --data-dir DIR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* sub : {"list", "get Coins"}) {
            const GameRun run =
                game(std::string("prefs ") + sub + " " + c.arguments, "cd " + dir_.string() + " && " + c.environment);
            EXPECT_EQ(run.exitCode, 1) << run.output;
            EXPECT_EQ(run.output, c.message + "\n");
        }
        EXPECT_EQ(namesIn(dir_.string()), std::vector<std::string>{"file"});
    }
}

TEST_F(GameCommandTest, PrefsReadsAStoreWithoutChangingIt) {
    const std::string data = folder("data");
    ASSERT_EQ(game("demo --frames 1 --seed 1 --data-dir " + data).exitCode, 0);
    const GameRun list = game("prefs list --data-dir " + data);
    EXPECT_EQ(list.exitCode, 0) << list.output;
    EXPECT_TRUE(list.has("DemoLaunchCount\tint\t1\n")) << list.output;
    EXPECT_EQ(game("prefs get DemoLaunchCount --data-dir " + data).output, "DemoLaunchCount\tint\t1\n");
    const GameRun missing = game("prefs get Nothing --data-dir " + data);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.output, "game: no key 'Nothing' in the settings store\n");

    // A folder the game has not written yet holds no store: nothing to print, nothing made.
    fs::create_directories(folder("empty"));
    const GameRun empty = game("prefs list --data-dir " + folder("empty"));
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_EQ(empty.output, "game: no settings store in " + folder("empty") + " yet\n");
    EXPECT_TRUE(fs::is_empty(folder("empty")));

    // A store that is not a database is reported and left as it is.
    fs::create_directories(folder("bad"));
    writeText(folder("bad") + "/settings.sqlite3", "junk");
    const GameRun bad = game("prefs list --data-dir " + folder("bad"));
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.output.rfind("game: cannot read the settings store " + folder("bad") + "/settings.sqlite3: ", 0), 0u)
        << bad.output;
    EXPECT_EQ(namesIn(folder("bad")), std::vector<std::string>{"settings.sqlite3"});
}

// A JSON file nested 100,000 deep is refused with a clear line, and no save file is written.
TEST_F(GameCommandTest, SaveWriteRefusesADeeplyNestedDocument) {
    const std::string json = folder("deep.json");
    std::ofstream(json) << test_support::objectWithDeepPad(100000, R"("models":[])");
    const GameRun run = game("save write " + folder("modelsInfo.dat") + " " + json);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(run.has(json + ": nested deeper than 64 levels; the document is refused")) << run.output;
    EXPECT_FALSE(fs::exists(folder("modelsInfo.dat")));
}

// Reads a running game's output up to and including the first line that starts with `prefix`.
std::string readUntilLine(FILE* pipe, const std::string& prefix) {
    std::string seen;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        seen += line;
        if (std::string(line).rfind(prefix, 0) == 0) break;
    }
    return seen;
}

// Two game processes on one data folder at once: the second runs read-only and saves nothing, so the first one's
// games are all that is counted; told to wait, it plays after the first and both are counted.
TEST_F(GameCommandTest, ASecondProcessOnTheFolderSavesNothingOrWaitsForIt) {
    struct Case {
        const char* what;
        std::string secondOptions;
        int gamesPlayed;
        std::string says;
    };
    const Case cases[] = {
        {"read-only", "", 60, "; this run is read-only: nothing it does is saved"},
        {"waiting", " --wait-for-data-dir 120", 90, "; waiting up to 120 s for it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string data = folder(std::string("shared-") + c.what);
        const std::string hop = GAME_BINARY_DIR "/game hop --headless --autoplay --seed 1 --data-dir " + data;
        FILE* first = ::popen((hop + " --games 60 2>&1").c_str(), "r");
        ASSERT_NE(first, nullptr);
        std::string firstOutput = readUntilLine(first, "game 1:");  // the first run owns the folder by now
        const GameRun second = game("hop --headless --autoplay --seed 2 --games 30 --data-dir " + data + c.secondOptions);
        firstOutput += readUntilLine(first, "no such line");
        EXPECT_EQ(::pclose(first), 0) << firstOutput;
        EXPECT_EQ(second.exitCode, 0) << second.output;
        EXPECT_TRUE(second.has("[info] data folder " + data + " is in use by game process ") ||
                    second.has("[warning] data folder " + data + " is in use by game process "))
            << second.output;
        EXPECT_TRUE(second.has(c.says)) << second.output;
        EXPECT_EQ(game("prefs get GamesPlayed --data-dir " + data).output,
                  "GamesPlayed\tint\t" + std::to_string(c.gamesPlayed) + "\n");
    }
}

// The game itself may fall back to a folder in the working folder, with one warning naming both.
TEST_F(GameCommandTest, TheGameFallsBackWithOneWarning) {
    const std::string file = folder("file");
    writeText(file, "");
    const GameRun run = game("demo --frames 1 --seed 1 --data-dir " + file, "cd " + dir_.string() + " &&");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.has("[warning] data folder " + file +
                        " cannot be used (Not a directory); using ./cubehop-data instead\n"))
        << run.output;
    EXPECT_FALSE(run.has("[error]")) << run.output;
    EXPECT_TRUE(fs::exists(dir_ / "cubehop-data" / "settings.sqlite3"));
}

// The runner's bot stops after the last level it was asked for (the win of level 500 leads to
// level 0, the endless course, which was not asked for), and a run of the endless course is
// counted as the one attempt it is, stopped rather than lost.
TEST_F(GameCommandTest, TheRunnerBotStopsAtTheLastLevelAndCountsTheEndlessCourseAsStopped) {
    const GameRun last = game("runner --headless --autoplay --levels 499..500 --seed 5");
    EXPECT_EQ(last.exitCode, 0) << last.output;
    EXPECT_TRUE(last.has("level 500: won")) << last.output;
    EXPECT_FALSE(last.has("level 0:")) << last.output;
    EXPECT_TRUE(last.has("summary: 2 attempts, 2 won")) << last.output;

    const GameRun endless = game("runner --headless --autoplay --level 0 --seconds 20 --seed 5");
    EXPECT_EQ(endless.exitCode, 0) << endless.output;
    EXPECT_TRUE(endless.has("level 0: stopped")) << endless.output;
    EXPECT_FALSE(endless.has("level 0: lost")) << endless.output;
    EXPECT_TRUE(endless.has("summary: 1 attempts, 0 won")) << endless.output;
}

// Every bot or headless run keeps the player's folder as it was (and leaves no scratch
// folder behind); a named folder is used as named.
TEST_F(GameCommandTest, BotAndHeadlessRunsKeepThePlayersFolderUntouched) {
    fs::create_directories(folder("tmp"));
    // No display here: runs without --headless have no window either.
    const std::string environment = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME=" + folder("home") +
                                    " CUBEHOP_DATA_DIR=" + folder("player") + " TMPDIR=" + folder("tmp");
    const char* runs[] = {
        "hop --headless --autoplay --games 1 --max-score 3",
        "hop --autoplay --games 1 --max-score 3",
        "hop --frames 30",
        "runner --headless --autoplay --level 1",
        "runner --autoplay --level 1 --frames 30",
        "runner --frames 30",
        "runner store --headless --coins 300 --press Buy:1",
        "runner store --headless --autoplay --coins 300",
        "runner store --coins 300 --press Buy:1",
        "kit --headless --press AddXp:5 --press AddCurrency:coins",
        "kit --press AddXp:5",
        "hazards --headless --seconds 1",
        "hazards --autoplay --seconds 1",
        "demo --frames 2",
    };
    for (const char* args : runs) {
        const GameRun run = game(std::string(args) + " --seed 1", environment);
        EXPECT_EQ(run.exitCode, 0) << args << ":\n" << run.output;
        EXPECT_FALSE(fs::exists(folder("player"))) << args;
        EXPECT_FALSE(fs::exists(folder("home"))) << args;
        EXPECT_TRUE(fs::is_empty(folder("tmp"))) << args;
    }
    const std::string named = " --data-dir " + folder("named");
    ASSERT_EQ(game("runner store --headless --coins 300 --press Buy:1 --seed 1" + named).exitCode, 0);
    EXPECT_EQ(game("prefs get CoinCount" + named).output, "CoinCount\tint\t200\n");
}

// The engine's informative lines, which bot runs hide, come with --verbose; every command takes it.
TEST_F(GameCommandTest, VerboseShowsTheEnginesLogBesideTheEvents) {
    const std::string runner = "runner --headless --autoplay --level 1 --seed 1 --data-dir " + folder("r");
    EXPECT_FALSE(game(runner).has("[info] very easy scenario"));
    const GameRun verbose = game(runner + " --verbose");
    EXPECT_TRUE(verbose.has("[info] very easy scenario\n")) << verbose.output;
    EXPECT_TRUE(verbose.has("level 1: won")) << verbose.output;
    const GameRun balance = game("runner balance --levels 1..1 --runs 1 --verbose --out " + folder("b"));
    EXPECT_TRUE(balance.has("[info] very easy scenario\n")) << balance.output;
    for (const char* args : {"hop --headless --autoplay --games 1 --max-score 2", "runner store --headless",
                             "kit --headless", "hazards --headless --frames 2", "demo --frames 1"}) {
        const GameRun run = game(std::string(args) + " --verbose --seed 1 --data-dir " + folder("v"));
        EXPECT_EQ(run.exitCode, 0) << args << ":\n" << run.output;
        EXPECT_TRUE(run.has("[info] ")) << args;
    }
}

// The store's counter steps down until it shows the stored figure.
TEST_F(GameCommandTest, TheStoresCounterTraceEndsAtTheRecord) {
    const GameRun run = game("runner store --headless --coins 300 --press Buy:1 --seed 1 --data-dir " + folder("s"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const size_t last = run.output.rfind("counter ");
    ASSERT_NE(last, std::string::npos) << run.output;
    EXPECT_EQ(run.output.substr(last, run.output.find('\n', last) - last), "counter 200") << run.output;
    EXPECT_TRUE(run.has("summary: 200 coins")) << run.output;
}

// Under an X server (ctest runs this suite once more under a virtual one): every command's
// window takes --size and --fps, and the kit's window stays until it is closed.
TEST(FrontendX11, EveryCommandsWindowTakesSizeAndFps) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display here (ctest runs this under xvfb-run)";
    const fs::path data = fs::temp_directory_path() / ("cubehop-windows-" + std::to_string(::getpid()));
    for (const char* command : {"hop", "runner", "runner store", "kit", "hazards"}) {
        const GameRun run = game(std::string(command) + " --size 320x240 --fps 30 --frames 3 --seed 1 --data-dir " +
                                 data.string());
        EXPECT_EQ(run.exitCode, 0) << command << ":\n" << run.output;
        EXPECT_TRUE(run.has("[info] Window 320x240 at 30 frames per second\n")) << command << ":\n" << run.output;
    }
    // Still open after three seconds, when timeout stops it (exit 124).
    const GameRun kit = game("kit --seed 1 --data-dir " + data.string(), "timeout 3");
    EXPECT_EQ(kit.exitCode, 124) << kit.output;
    std::error_code ec;
    fs::remove_all(data, ec);
}

}  // namespace

// The verifier's report is the same on one process, on two, and joined from two shards; a
// malformed row in a shard's CSV is skipped with a warning naming the file.
TEST_F(GameCommandTest, RunnerVerifyGivesOneReportHoweverTheLevelsAreShared) {
    // The processor time a level took is the machine's, not the search's: left out of the comparison.
    auto withoutCpu = [](std::string line) {
        if (const size_t at = line.find(" s of CPU"); at != std::string::npos) line.erase(line.rfind(", ", at), at + 9 - line.rfind(", ", at));
        return line;
    };
    auto report = [&](const GameRun& run) {
        std::string lines;
        for (size_t at = 0; at < run.output.size();) {
            const size_t end = std::min(run.output.find('\n', at), run.output.size());
            const std::string line = run.output.substr(at, end - at);
            if (line.rfind("level ", 0) == 0 || line.rfind("verified ", 0) == 0 || line.rfind("margins ", 0) == 0 ||
                line.rfind("no win found", 0) == 0)
                lines += withoutCpu(line) + "\n";
            at = end + 1;
        }
        return lines;
    };
    auto csv = [](const std::string& dir) {
        std::string text;
        if (std::FILE* f = std::fopen((dir + "/runner_verify.csv").c_str(), "r")) {
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
            std::fclose(f);
        }
        std::string rows;  // each row without its last field, the processor time
        for (size_t at = 0; at < text.size();) {
            const size_t end = std::min(text.find('\n', at), text.size());
            const std::string row = text.substr(at, end - at);
            rows += row.substr(0, row.rfind(',')) + "\n";
            at = end + 1;
        }
        return rows;
    };
    const std::string verify = "runner verify --levels 1..3 --budget 4 --seed 9 --out ";
    const GameRun one = game(verify + folder("one"));
    ASSERT_EQ(one.exitCode, 0) << one.output;
    EXPECT_TRUE(one.has("level 3: ")) << one.output;
    EXPECT_TRUE(one.has("verified 3 levels: ")) << one.output;
    EXPECT_TRUE(one.has(" s of CPU\n")) << one.output;
    const GameRun two = game(verify + folder("two") + " --jobs 2");
    const GameRun a = game(verify + folder("a") + " --shard 1/2"), b = game(verify + folder("b") + " --shard 2/2");
    ASSERT_EQ(a.exitCode, 0) << a.output;
    EXPECT_TRUE(a.has("level 3: ") && !a.has("level 2: ")) << a.output;
    const GameRun merged = game("runner verify --merge " + folder("a") + "/runner_verify.csv " + folder("b") +
                                "/runner_verify.csv --out " + folder("merged"));
    ASSERT_EQ(merged.exitCode, 0) << merged.output;
    // A win found is a replay file that plays back to the win without the bot.
    const GameRun replayed = game("runner --headless --level 1 --replay " + folder("one") + "/level_1.replay");
    EXPECT_EQ(replayed.exitCode, 0) << replayed.output;
    EXPECT_TRUE(replayed.has("level 1: won by the replay at frame ")) << replayed.output;
    EXPECT_FALSE(game("runner --headless --level 2 --replay " + folder("one") + "/level_1.replay").exitCode == 0);
    EXPECT_EQ(report(two), report(one));
    EXPECT_EQ(report(merged), report(one));
    EXPECT_EQ(csv(folder("two")), csv(folder("one")));
    EXPECT_EQ(csv(folder("merged")), csv(folder("one")));

    const std::string bad = folder("bad.csv");
    writeText(bad, "level,seed,result,margin,margin_cut,hardest_x,hardest_tier,attempts,frames,deaths\n"
                   "7,9,won,-3,0,1.0,2,5,100,\n"
                   "8,9,no win found,0,0,50.0,3,5,100,50;40\n"
                   "9,9,won,10,1,,,5,100,\n");
    const GameRun skipped = game("runner verify --merge " + bad + " --out " + folder("bad"));
    EXPECT_EQ(skipped.exitCode, 0) << skipped.output;
    EXPECT_TRUE(skipped.has("bad.csv: skipped a malformed verifier row")) << skipped.output;
    EXPECT_TRUE(skipped.has("level 8: no win found, farthest death at x 50 (hard), branches died at x 50, 40")) << skipped.output;
    EXPECT_FALSE(skipped.has("level 7:")) << skipped.output;
    EXPECT_TRUE(skipped.has("level 9: won, margin <= 10 frames, hardest press not measured;")) << skipped.output;
    std::ifstream mergedBad(folder("bad") + "/runner_verify.csv");
    const std::string mergedText((std::istreambuf_iterator<char>(mergedBad)), std::istreambuf_iterator<char>());
    EXPECT_NE(mergedText.find("\n9,9,won,10,1,,,5,100,"), std::string::npos) << mergedText;
    EXPECT_EQ(game("runner verify --merge --out " + folder("none")).exitCode, 2);
}
