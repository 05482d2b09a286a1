/*
 * Moves a paused run forward, either in this process or in a copy that sends its outcome back as
 * bytes. The writes in the copy and the reads after it must keep the same order and types.
 */
#include "runner/level_snapshot.hpp"

#include "platform/core/process_copy.hpp"

namespace runner {

void playTo(LevelRun& paused, const InputSequence& inputs, int frame) {
    // Stops early when the inputs run out or step() returns false, so the run can end short of
    // `frame`.
    while (paused.frame() < frame && size_t(paused.frame()) < inputs.size() && paused.step(inputs)) {
    }
}

std::optional<AttemptResult> attemptFrom(LevelRun& paused, const InputSequence& inputs) {
    const std::optional<std::string> reply = platform::runInProcessCopy([&](std::string& out) {
        const long before = paused.result().framesPlayed;
        while (paused.step(inputs)) {
        }
        const AttemptResult& r = paused.result();
        platform::ReplyWriter w(out);
        w.put(r.won);
        w.put(r.rejoined);
        w.put(r.endFrame);
        w.put(r.endX);
        w.put(r.endTier);
        // Leaves out the frames played before the pause: 500 played before and 650 at the end are
        // sent as 150.
        w.put(r.framesPlayed - before);
        w.putAll(r.inputs);
        w.putAll(r.trace);
    });
    if (!reply) return std::nullopt;
    platform::ReplyReader in(*reply);
    AttemptResult r;
    r.won = in.get<bool>();
    r.rejoined = in.get<bool>();
    r.endFrame = in.get<int>();
    r.endX = in.get<float>();
    r.endTier = in.get<int>();
    r.framesPlayed = in.get<long>();
    r.inputs = in.getAll<uint8_t>();
    r.trace = in.getAll<PlayerState>();
    if (!in.ok()) return std::nullopt;
    return r;
}

}  // namespace runner
