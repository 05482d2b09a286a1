/*
 * Checks how a row of per-frame control bits is split into presses, and how one press is moved in
 * time without disturbing the others.
 */
#include "runner/input_sequence.hpp"

#include <gtest/gtest.h>

namespace runner {
namespace {

TEST(InputSequenceTest, PressesAreRunsOfOneControlInFrameOrder) {
    //                     0  1  2  3                        4            5  6
    const InputSequence in{0, 1, 0, kJetPackBit | kJumpBit, kJetPackBit, 0, kGravityBit};
    const std::vector<Press> p = pressesOf(in);
    // Frame 3 holds two bits and gives two presses: the jump ends there, while the jet pack runs
    // on through frame 4 for a length of 2.
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].frame, 1);
    EXPECT_EQ(p[1].control, kJumpBit);
    EXPECT_EQ(p[1].frame, 3);
    EXPECT_EQ(p[2].control, kJetPackBit);
    EXPECT_EQ(p[2].frames, 2);
    EXPECT_EQ(p[3].frame, 6);
}

TEST(InputSequenceTest, AShiftMovesOnePressAndKeepsTheOthers) {
    const InputSequence in{0, 0, kJetPackBit, kJetPackBit, kJumpBit, 0};
    // The press covers frames 2 and 3. Shifted by 1 it covers 3 and 4 and shares frame 4 with the
    // jump.
    const Press jet{2, 2, kJetPackBit};
    struct Case {
        int shift;
        InputSequence out;
    } cases[] = {
        {-2, {kJetPackBit, kJetPackBit, 0, 0, kJumpBit, 0}},
        {1, {0, 0, 0, kJetPackBit, kJumpBit | kJetPackBit, 0}},
        {3, {0, 0, 0, 0, kJumpBit, kJetPackBit, kJetPackBit}},  // grows past the end
        {-9, {kJetPackBit, kJetPackBit, 0, 0, kJumpBit, 0}},     // no earlier than frame 0
    };
    for (const Case& c : cases) EXPECT_EQ(shifted(in, jet, c.shift), c.out) << c.shift;
}

}  // namespace
}  // namespace runner
