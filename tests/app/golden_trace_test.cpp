// Every game replays its golden trace (tests/golden/) frame for frame: the same seed gives the
// same state hash, objects and events. A difference names the first frame and the object that
// parted. A change that means to alter play writes them again with scripts/update-golden.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Golden {
    std::string name, arguments;
};

std::vector<Golden> goldens() {
    std::ifstream in(fs::path(GAME_SOURCE_DIR) / "tests/golden/traces.txt");
    std::vector<Golden> out;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const size_t colon = line.find(": ");
        if (colon != std::string::npos) out.push_back({line.substr(0, colon), line.substr(colon + 2)});
    }
    return out;
}

std::vector<std::string> lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

bool isObjectLine(const std::string& line) { return line.rfind("~ ", 0) == 0; }

// An object line as the golden keeps it: "~ INDEX HASH8" (no path, the hash's first 32 bits).
std::string goldenForm(const std::string& line) {
    if (!isObjectLine(line)) return line;
    std::istringstream in(line);
    std::string mark, index, hash;
    in >> mark >> index >> hash;
    return mark + " " + index + " " + hash.substr(0, 8);
}

// The frame a line of a trace belongs to: object lines come before their frame's line.
std::string frameOf(const std::vector<std::string>& trace, size_t at) {
    for (size_t i = at; i < trace.size(); ++i)
        if (!isObjectLine(trace[i])) return trace[i].substr(0, trace[i].find(' '));
    return "(after the last frame)";
}

std::string objectOf(const std::string& line) {
    std::istringstream in(line);
    std::string mark, index, hash, path;
    in >> mark >> index >> hash;
    std::getline(in, path);
    return "object " + index + (path.empty() ? "" : " (" + path.substr(1) + ")");
}

// Where two traces part, in words; empty when they agree.
std::string firstDifference(const std::vector<std::string>& golden, const std::vector<std::string>& now) {
    for (size_t i = 0; i < std::max(golden.size(), now.size()); ++i) {
        const std::string g = i < golden.size() ? golden[i] : "(nothing)";
        const std::string n = i < now.size() ? goldenForm(now[i]) : "(nothing)";
        if (g == n) continue;
        std::string what = "frame " + frameOf(i < now.size() ? now : golden, i) + " differs first";
        if (i < now.size() && isObjectLine(now[i]))
            what += ": " + objectOf(now[i]) + " changed differently";
        else if (isObjectLine(g))
            what += ": " + objectOf(g) + " of the golden run changed, this run's did not";
        else
            what += ": no object changed differently (the settings store, the object count or the events)";
        return what + "\n  golden: " + g + "\n  now:    " + (i < now.size() ? now[i] : n);
    }
    return "";
}

int run(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(GoldenTraceTest, EveryGameReplaysItsGoldenTrace) {
    const auto list = goldens();
    ASSERT_GE(list.size(), 5u);
    const fs::path dir = fs::temp_directory_path() / ("cubehop-golden-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const Golden& g : list) {
        SCOPED_TRACE(g.name);
        const fs::path trace = dir / (g.name + ".trace");
        ASSERT_EQ(run(std::string(GAME_BINARY_DIR) + "/game " + g.arguments + " --trace " + trace.string() +
                      " --trace-objects >/dev/null 2>&1"),
                  0);
        const auto golden = lines(fs::path(GAME_SOURCE_DIR) / "tests/golden" / (g.name + ".trace"));
        const auto now = lines(trace);
        ASSERT_FALSE(golden.empty());
        const std::string difference = firstDifference(golden, now);
        EXPECT_TRUE(difference.empty()) << g.name << ": " << difference << "\n" << g.name
                                        << " no longer plays as its golden trace; if the change means to alter "
                                        << "play, run scripts/update-golden " << g.name;
        std::cout << "[ trace    ] " << g.name << ": " << now.back().substr(0, now.back().find(" |")) << "\n";
    }
    fs::remove_all(dir);
}
