#pragma once
// What a player presses in a level of the runner, frame by frame: one byte per frame of play
// (counted from the frame after the tap that starts the run), a bit per on-screen control
// held down in that frame. A jump or a gravity flip acts on the frame its button goes down,
// the jet pack on every frame it is held.
#include <cstdint>
#include <vector>

namespace runner {

enum ControlBit : uint8_t {
    kJumpBit = 1,
    kJetPackBit = 2,
    kGravityBit = 4,
};

using InputSequence = std::vector<uint8_t>;

// A press: the frame a control goes down and how many frames it stays held.
struct Press {
    int frame = 0;
    int frames = 1;
    uint8_t control = 0;  // one ControlBit
};

// Every press of a sequence, in the order of their first frames.
std::vector<Press> pressesOf(const InputSequence& inputs);

// The sequence with one press moved by `shift` frames (earlier when negative); frames it
// moves onto keep the other controls held there. A press moved before frame 0 starts at 0.
InputSequence shifted(const InputSequence& inputs, const Press& press, int shift);

}  // namespace runner
