#pragma once
// The runner's engine set-up: its build list of scenes and a local rewarded-video service
// (which, for a bot run, needs a while to load a video again after one was shown).
#include <cstdint>
#include <filesystem>

namespace platform {
class Engine;
}

namespace app {

void setUpRunner(platform::Engine& engine, bool botRun);

struct VerifyRow;
// The level verifier's search budget per level when none is given (seconds at the nominal rate).
inline constexpr double kVerifyBudgetSeconds = 10;
// The seed a level is verified with for the run's seed S (the course is built from it).
uint64_t levelSeed(uint64_t seed, int level);
// Runs the level verifier on one level of the runner.
// The seed a level is verified with for the run's seed S (the course is built from it).
uint64_t levelSeed(uint64_t seed, int level);
// Runs the level verifier on one level of the runner; a win found is written as a replay file
// into `replayFolder` when one is named.
VerifyRow verifyRunnerLevel(int level, uint64_t seed, double budgetSeconds, const std::filesystem::path& replayFolder = {});
// Where verifyRunnerLevel writes the win of a level.
std::filesystem::path winReplayFile(const std::filesystem::path& folder, int level);

}  // namespace app
