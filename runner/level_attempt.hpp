#pragma once
// One play of a runner level from its start, in a fresh headless engine with no data folder
// (its store lives in memory): the run is tapped off on the first frame it can be, then the
// given inputs are held frame by frame; past their end a reflex bot (RunnerBot) plays on,
// or nothing is pressed. The level scene is seeded, so the same inputs play the same run.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "runner/input_sequence.hpp"

namespace platform {
class Engine;
}

namespace runner {

// Builds what a runner engine needs before its first scene (its scenes, its services).
using RunnerSetUp = std::function<void(platform::Engine&)>;

// The player as it stands after a frame: what decides, with the same inputs from there on,
// how the rest of the run goes (the course ahead is the same: it is built by distance).
struct PlayerState {
    float x = 0, y = 0, vy = 0, fuel = 0, gravity = 0;
    bool canJump = false, doubleJump = false;
    int keys = 0;
    // Equal within a thousandth of a metre (or metre per second, or of fuel).
    bool same(const PlayerState& o) const;
};

struct AttemptConfig {
    int level = 1;
    uint64_t seed = 1;
    RunnerSetUp setUp;
    bool botAfterInputs = true;  // the reflex bot plays past the given inputs
    int maxFrames = 900 * 60;    // a run still going after this is stopped (lost)
    // The attempt stops after this frame was played (the result tells where the player is).
    int stopFrame = -1;
    // When named, the attempt's input (the start tap, the controls held) is written there as a
    // replay file, from the first frame of the scene on.
    std::filesystem::path recordTo;
    bool trace = false;  // the result keeps the player's state after every frame
    // A run whose player, on a frame from `rejoinFrom` on, stands as in this trace of a won run
    // is counted won there: the rest of its inputs are the won run's.
    const std::vector<PlayerState>* rejoin = nullptr;
    int rejoinFrom = 0;
};

struct AttemptResult {
    bool won = false;
    int endFrame = 0;     // the frame the player was hit, fell out, or the level was won
    float endX = 0;       // where
    int endTier = 5;      // the course tier there (see courseTierAt)
    long framesPlayed = 0;  // every engine frame of the attempt, the ones before the tap too
    InputSequence inputs;  // what was held, up to endFrame
    bool recorded = false;  // the replay file was written
    bool rejoined = false;  // won by standing as the traced won run did
    std::vector<PlayerState> trace;
};

AttemptResult playAttempt(const AttemptConfig& config, const InputSequence& inputs);

// Class-wide state of the runner's classes outlives an engine; each attempt starts from the
// program's start values so that one attempt's keys do not leak into the next (the coins
// live in the engine's store, which is the attempt's own).
void resetRunnerClassState();

}  // namespace runner
