#pragma once
// A run of a level paused at a frame is a snapshot to try ways on from: each try plays on in a
// copy of the process (copy-on-write), so it costs the frames after the pause instead of the
// whole level again, and the paused run is left as it was for the next try.
#include <optional>

#include "runner/level_run.hpp"

namespace runner {

// Plays `paused` on in this process up to frame `frame` with `inputs` (which hold the inputs it
// played so far, and at least `frame` frames).
void playTo(LevelRun& paused, const InputSequence& inputs, int frame);

// The attempt `inputs` (whose first frames are those `paused` played) played on from `paused`
// in a copy of the process, with the paused run's config() as it stands. The result equals
// playAttempt's from the start, except that framesPlayed counts only the frames after the pause
// and the trace (when asked for) the frames since it was asked for. Nothing (and a warning) when
// no copy could be made or it did not finish.
std::optional<AttemptResult> attemptFrom(LevelRun& paused, const InputSequence& inputs);

}  // namespace runner
