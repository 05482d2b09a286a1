#pragma once
// Command line of the `game` executable.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {
struct InputRecording;
}

namespace app {

struct Options {
    std::string command;                // demo, hop, prefs, save, ...
    std::vector<std::string> arguments; // words after the command
    std::optional<std::filesystem::path> dataDir;
    double dataDirWaitSeconds = 0;  // --wait-for-data-dir: how long to wait for a folder another process owns
    long reportMemoryEvery = 0;     // --report-memory N: a memory line every N frames (0: none)
    uint64_t seed = 0;
    bool seedGiven = false;
    bool headless = false;
    std::optional<long> frames;
    std::optional<double> seconds;
    bool autoplay = false;
    bool verbose = false;  // --verbose: the engine's log as well as the events
    std::optional<int> maxScore;
    int games = 1;
    bool help = false;
    std::optional<std::string> size;  // WxH
    std::optional<std::filesystem::path> recordDir;
    int recordEvery = 1;
    std::vector<std::string> presses;              // --press NAME[:ARG], in order
    std::vector<std::string> clockOffsets;         // --clock +1d style offsets of the local clock
    std::optional<std::filesystem::path> kitConfig;  // --kit-config FILE
    // challenge-server
    std::optional<int> port;
    std::optional<std::filesystem::path> catalogue;
    std::string bind = "127.0.0.1";
    std::optional<std::filesystem::path> exportDir;
    int days = 7;
    bool logRequests = false;
    int fps = 60;  // frames per second of a window
    std::optional<int> coins;          // --coins N: coins owned before the first press
    bool shop = false;                 // --shop: the runner bot shops in the store between levels
    // The level runner.
    std::optional<int> level;              // --level N
    bool endless = false;                  // --endless
    std::optional<std::pair<int, int>> levels;  // --levels A..B
    int runs = 3;                          // --runs K (balance)
    std::optional<std::filesystem::path> out;   // --out DIR (balance)
    // runner verify
    std::optional<double> budget;              // --budget SECONDS per level
    int jobs = 1;                              // --jobs N
    std::optional<std::pair<int, int>> shard;  // --shard K/N
    bool merge = false;                        // --merge CSV...: the CSVs are the words after verify
    // Replays and traces of hop, runner, hazards and kit.
    std::optional<std::filesystem::path> recordInput;  // --record-input FILE
    std::optional<std::filesystem::path> replay;       // --replay FILE
    std::optional<std::filesystem::path> trace;        // --trace FILE
    bool traceObjects = false;                         // --trace-objects
    std::shared_ptr<const platform::InputRecording> replayed;  // --replay's file, once read
};

struct ParseResult {
    Options options;
    std::string error;  // empty on success
};

ParseResult parseOptions(int argc, char** argv);
std::string usageText();

}  // namespace app
