/*
 * Splits a per-frame bit sequence into separate presses and rebuilds a sequence with one of them
 * moved, working on one control's bit at a time.
 */
#include "runner/input_sequence.hpp"

#include <algorithm>

namespace runner {

std::vector<Press> pressesOf(const InputSequence& inputs) {
    std::vector<Press> out;
    for (uint8_t bit : {kJumpBit, kJetPackBit, kGravityBit}) {
        for (size_t f = 0; f < inputs.size(); ++f) {
            // A press starts where the bit is set but was clear one frame earlier: a jump held in
            // frames 3 to 5 passes only at f = 3 and gives frame 3, frames 3.
            if (!(inputs[f] & bit) || (f > 0 && (inputs[f - 1] & bit))) continue;
            size_t end = f;
            while (end < inputs.size() && (inputs[end] & bit)) ++end;
            out.push_back({int(f), int(end - f), bit});
        }
    }
    std::sort(out.begin(), out.end(), [](const Press& a, const Press& b) {
        return a.frame != b.frame ? a.frame < b.frame : a.control < b.control;
    });
    return out;
}

InputSequence shifted(const InputSequence& inputs, const Press& press, int shift) {
    InputSequence out = inputs;
    const int n = int(out.size());
    // The old range is cleared before the new one is set, because they may overlap: 5 frames from
    // 10 shifted by 2 clear 10-14, then set 12-16.
    for (int f = press.frame; f < press.frame + press.frames && f < n; ++f) out[size_t(f)] &= uint8_t(~press.control);
    const int from = std::max(0, press.frame + shift);
    const int to = from + press.frames;
    if (to > n) out.resize(size_t(to), 0);
    for (int f = from; f < to; ++f) out[size_t(f)] |= press.control;
    return out;
}

}  // namespace runner
