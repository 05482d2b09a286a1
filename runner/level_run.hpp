#pragma once
// A play of a runner level under way, frame by frame: the fresh engine of an attempt (see
// AttemptConfig), the run tapped off, then one frame per step() with the attempt's inputs or
// the reflex bot past them. playAttempt plays one to its end; the verifier pauses one at a
// frame and tries several ways on from there in copies of the process.
#include <memory>

#include "runner/level_attempt.hpp"

namespace runner {

class LevelRun {
public:
    // Builds the engine, loads the level and plays the tap that starts the run.
    explicit LevelRun(const AttemptConfig& config);
    ~LevelRun();
    LevelRun(const LevelRun&) = delete;
    LevelRun& operator=(const LevelRun&) = delete;

    // The run was started and is still going.
    bool going() const;
    int frame() const;  // frames of play so far
    // Plays the next frame: inputs[frame()] held, or past their end the bot's presses (when
    // config().botAfterInputs) or nothing; false once the run is over (the result says how).
    bool step(const InputSequence& inputs);
    // What is decided about how later frames are played (the bot, the trace, the rejoin).
    AttemptConfig& config();
    // The result so far: inputs held, frames played, and once over, how it ended.
    AttemptResult& result();

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace runner
