// Touch phases across frames, bad indices and axes.
#include "platform/core/input.hpp"

#include <gtest/gtest.h>

#include "platform/core/log.hpp"

using namespace platform;

TEST(InputTest, TouchGoesBeganMovedStationaryEndedThenGone) {
    Input input;
    // A touch is tracked by finger id but read by index: finger 3 sits at index 0 because it is
    // the only touch down.
    input.touchDown(3, {10, 20});
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.getTouch(0).fingerId, 3);
    EXPECT_EQ(input.getTouch(0).deltaPosition, Vec2(0));
    input.endFrame();

    input.touchMoveTo(3, {15, 18});
    input.touchMoveTo(3, {16, 25});  // two moves in one frame add up
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.getTouch(0).position, Vec2(16, 25));
    // The delta is counted from where the frame began, not from the last move: (5, -2) and then
    // (1, 7) take (10, 20) to (16, 25), a total of (6, 5).
    EXPECT_EQ(input.getTouch(0).deltaPosition, Vec2(6, 5));
    input.endFrame();

    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input.getTouch(0).deltaPosition, Vec2(0));
    input.touchMoveTo(3, {16, 25});  // same place: still stationary
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Stationary);
    input.endFrame();

    // A released touch stays in the list, still counted, until endFrame removes it, so code
    // polling once per frame gets to see Ended.
    input.touchUp(3);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Ended);
    input.endFrame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST(InputTest, TapWithinOneFrameStillShowsBeganThenEnded) {
    Input input;
    input.touchDown(0, {5, 5});
    // The release arrives before Began has had its frame, so it is held back: this frame still
    // reports Began, and the next one Ended.
    input.touchUp(0);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Began);
    input.endFrame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Ended);
    input.endFrame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST(InputTest, TwoFingersKeepTheirOwnPhases) {
    Input input;
    input.touchDown(0, {0, 0});
    input.endFrame();
    input.touchDown(1, {50, 50});
    input.touchUp(0);
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.getTouch(1).phase, TouchPhase::Began);
    input.endFrame();
    // Removing finger 0 moves finger 1 from index 1 down to index 0. An index is therefore good
    // for one frame only; follow a finger by its fingerId.
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).fingerId, 1);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Stationary);
}

TEST(InputTest, BadIndexGivesCanceledTouchAndLogsOnce) {
    LogCapture capture;
    Input input;
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(input.getTouch(-1).phase, TouchPhase::Canceled);
    // The two bad reads, one past the end and one negative, share a single error.
    EXPECT_EQ(capture.count(LogLevel::Error), 1u);
}

TEST(InputTest, UnknownFingersAreIgnoredWithAWarning) {
    LogCapture capture;
    Input input;
    input.touchMoveTo(7, {1, 1});
    input.touchUp(7);
    EXPECT_EQ(input.touchCount(), 0);
    // Unlike bad indices, these are reported per call: one warning for the move and one for the
    // release.
    EXPECT_EQ(capture.count(LogLevel::Warning), 2u);
}

TEST(InputTest, AxesClampAndUnknownNamesReadZero) {
    Input input;
    EXPECT_EQ(input.getAxis("Horizontal"), 0.0f);
    // Values are clamped to -1..1 when read back: 3 gives 1 and -9 gives -1, while -0.25 passes
    // unchanged.
    input.setAxis("Horizontal", 3.0f);
    EXPECT_EQ(input.getAxis("Horizontal"), 1.0f);
    input.setAxis("Horizontal", -0.25f);
    EXPECT_EQ(input.getAxis("Horizontal"), -0.25f);
    input.endFrame();  // axes hold across frames
    EXPECT_EQ(input.getAxis("Horizontal"), -0.25f);
    EXPECT_EQ(input.getAxis("Vertical"), 0.0f);
    input.setAxis("Horizontal", -9.0f);
    EXPECT_EQ(input.getAxis("Horizontal"), -1.0f);

    input.touchDown(0, {0, 0});
    // Clearing drops a held touch at once, with no Ended frame, and puts the axes back to zero.
    input.clear();
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_EQ(input.getAxis("Horizontal"), 0.0f);
}
