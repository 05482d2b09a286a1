#pragma once
// The level verifier: a depth-first search over a player's presses that finds a winning
// input sequence for a runner level and seed, or tells where every branch of its search died.
// The level is played once to a pause on its first frame of play; every attempt plays on from
// a paused run in a copy of the process (see level_snapshot.hpp), and a branch far past its
// pause gets a paused run of its own near its branch point, so a retry costs the frames after
// the branch point, not the whole level. The reflex bot plays past the inputs a branch fixes,
// so a branch only decides the presses before the death it backs off from: the last presses
// moved earlier or later, a press dropped, or a jump, jet pack or gravity flip of the level's
// controls put in before the death; of the changes that get past the death, the few that get
// farthest are followed, farthest first.
// A win's margin is, over its presses, the smallest number of start frames a press can take
// (moved early and late one frame at a time, all else kept) and the run still win.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "runner/input_sequence.hpp"
#include "runner/level_attempt.hpp"

namespace runner {

struct VerifierConfig {
    int level = 1;
    uint64_t seed = 1;
    RunnerSetUp setUp;
    // Engine frames the verifier may play over all its attempts: seven tenths for the search,
    // the rest for the margin probe.
    long budgetFrames = 2'000'000;
    int marginCap = 10;             // a window this wide is counted as forgiving, not probed wider
    std::filesystem::path winReplay;  // when named, a win found is written there as a replay file
};

struct VerifyResult {
    bool won = false;
    InputSequence inputs;       // the win
    int margin = 0;             // frames (1: frame-perfect); 0 when not won
    bool marginCut = false;     // the margin probe ran out of budget: margin is an upper bound
    int hardestFrame = -1;      // the press with the smallest window (won), or the farthest death
    float hardestX = 0;
    int hardestTier = 5;        // its course tier (see courseTierAt)
    std::vector<float> deaths;  // where the search's branches died, farthest first (x, distinct metres)
    bool replayWritten = false;
    long frames = 0;            // engine frames played, margin probe included
    int attempts = 0;
    double cpuSeconds = 0;      // processor time the search took, its process copies included
};

VerifyResult verifyLevel(const VerifierConfig& config);

// The engine frames a search may play per second of its budget: a nominal rate of one core
// of this project's reference machine, so that a budget in seconds gives the same search
// (and the same result) however loaded the machine is and however many jobs share it. A
// frame of level play takes 23 us there (bench/level_snapshot_bench.cpp: 150 frames in
// 3.5 ms), 43,000 a second; the rate leaves a tenth for the replays around the search.
inline constexpr long kFramesPerBudgetSecond = 40'000;

// What a copy of the process costs, in engine frames of the budget: the fork, the pages the
// copy writes to, its reply and its reaping. Measured on the reference machine (15 cores,
// shared): alone (bench/level_snapshot_bench.cpp, level 200 paused at frame 1500), 150 frames
// played in a copy took 8.2 ms of wall time, the same 150 frames in the process 3.5 ms (23 us
// a frame), so a copy cost 4.7 ms, 200 frames; over a whole run of levels 1..500 with 6 jobs
// (350,000 copies, 83 million frames played, 4,255 s of processor time) a copy cost 6.7 ms,
// 290 frames. The larger figure counts.
inline constexpr long kForkFrames = 300;

}  // namespace runner
