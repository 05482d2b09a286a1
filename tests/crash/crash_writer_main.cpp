// The crash writer: opens a data folder as the game does and writes rounds into it until it is killed.
//   crash_writer DIR FIRST_ROUND
// Writes "ready" on descriptor 3 once the folder is open, then the number of each round once it is complete and its
// frame has committed.
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/core/engine.hpp"
#include "tests/crash/crash_rounds.hpp"

namespace {

void report(std::string_view line) {
    std::string text(line);
    text += '\n';
    if (::write(3, text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(3);  // the parent is gone
}

}  // namespace

int main(int argc, char** argv) {
    std::int64_t round = 0;
    if (argc != 3 || std::from_chars(argv[2], argv[2] + std::string_view(argv[2]).size(), round).ec != std::errc{} ||
        round < 1 || round > INT32_MAX / 4) {
        std::fprintf(stderr, "usage: crash_writer DIR FIRST_ROUND (1 or more)\n");
        return 2;
    }
    platform::Engine engine(platform::EngineConfig{.dataFolder = argv[1]});
    report("ready");
    for (;; ++round) {
        crashtest::writeRound(engine, round);
        engine.step(1.0f / 60);
        report(std::to_string(round));
    }
}
