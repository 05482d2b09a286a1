#pragma once
// Input fed by the front-end, a bot or a test, and read by game code through engine().input().
//
// Feeding happens once per frame, before the engine's step(): touchDown / touchMoveTo / touchUp
// describe what each finger did since the last frame. During the frame a finger reports
// Began on its first frame, Moved on frames where its position changed (deltaPosition is the
// movement in pixels since the last frame), Stationary otherwise and Ended on the frame it
// lifts. The engine calls endFrame() after the frame: ended touches are dropped and the
// others become Stationary with zero delta.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/math.hpp"

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0};       // screen pixels, origin bottom-left
    Vec2 deltaPosition{0};  // movement since the last frame
    TouchPhase phase = TouchPhase::Began;
};

class InputRecorder;

class Input {
public:
    // ---- reading ----
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // The touch at this index (in the order the fingers went down). Out of range: a Canceled
    // touch, with an error line the first time.
    const Touch& getTouch(int index) const;
    // An axis value in [-1, 1] ("Horizontal"); names never set read 0.
    float getAxis(std::string_view name) const;
    // Whether the named button ("Cancel": Escape, the phone's back key) was pressed for this frame.
    bool getButtonDown(std::string_view name) const;

    // ---- feeding ----
    // A finger goes down. A finger already down is moved there instead (with a warning).
    void touchDown(int fingerId, Vec2 position);
    // A finger that is down moves to this position; unknown fingers are ignored (warning).
    void touchMoveTo(int fingerId, Vec2 position);
    // A finger lifts. Lifting a finger in the frame it went down still shows its Began frame;
    // it reports Ended on the next frame. Unknown fingers are ignored (warning).
    void touchUp(int fingerId);
    // Holds the axis at this value (clamped to [-1, 1]) until it is set again.
    void setAxis(std::string_view name, float value);
    // A press of the named button, seen by getButtonDown during the next frame only.
    void pressButton(std::string_view name);
    // Forgets every touch and axis.
    void clear();

    // Called by the engine at the start and the end of each frame.
    void beginFrame(float frameSeconds);
    void endFrame();
    // Whether a frame is running: feeding from outside the frame (the front-end, a bot) is input,
    // what game code does during the frame is not.
    bool inFrame() const { return inFrame_; }

    // While set, everything fed is recorded (not owned; nothing to stop).
    void setRecorder(InputRecorder* recorder) { recorder_ = recorder; }
    InputRecorder* recorder() const { return recorder_; }
    // The recorder, when one is set and no frame is running: what the UI is given now is input.
    InputRecorder* recorderOutsideFrame() const { return inFrame_ ? nullptr : recorder_; }

private:
    struct Finger {
        Touch touch;
        bool liftPending = false;  // lifted during its Began frame: Ended comes next frame
    };
    Finger* findFinger(int fingerId);

    std::vector<Finger> touches_;
    std::vector<std::pair<std::string, float>> axes_;
    std::vector<std::string> buttonsDown_;
    mutable bool reportedBadIndex_ = false;
    bool inFrame_ = false;
    InputRecorder* recorder_ = nullptr;
};

}  // namespace platform
