/*
 * Turns fed touches, axes and button presses into the state game code reads for one frame. Feeding
 * calls pass through record() and then change the lists; a finger's phase and delta build up over
 * all calls made before the frame. endFrame() then ages that state: presses go, finished touches
 * are dropped and the rest start again from zero movement. Axes keep their value until set again
 * or cleared.
 */
#include "platform/core/input.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/core/input_recording.hpp"
#include "platform/core/log.hpp"

namespace platform {

namespace {
// Returned for an index that names no touch: reads as a finger that is already gone.
const Touch kNoTouch{-1, Vec2(0.0f), Vec2(0.0f), TouchPhase::Canceled};

// What is fed is recorded as it was given, before it is checked: played back, it is checked
// (and warned about) the same way.
void record(InputRecorder* recorder, InputEvent::Kind kind, int fingerId = 0, Vec2 at = Vec2(0.0f), float value = 0,
            std::string_view name = {}) {
    if (!recorder) return;
    InputEvent e;
    e.kind = kind;
    e.finger = fingerId;
    e.at = at;
    e.value = value;
    e.name = std::string(name);
    recorder->add(std::move(e));
}
}  // namespace

// The reference points into touches_, so it holds only until a touch is added or removed; copy the
// Touch to keep it longer.
const Touch& Input::getTouch(int index) const {
    if (index >= 0 && index < touchCount()) return touches_[static_cast<size_t>(index)].touch;
    if (!reportedBadIndex_) {
        reportedBadIndex_ = true;
        logError("Input.getTouch: index " + std::to_string(index) + " is out of range (touch count " +
                 std::to_string(touchCount()) + ")");
    }
    return kNoTouch;
}

float Input::getAxis(std::string_view name) const {
    for (const auto& [axis, value] : axes_)
        if (axis == name) return value;
    return 0.0f;
}

// Finds only a finger that is still down. Ended, canceled or lift-pending entries are passed over,
// so a finger that lifts and lands again before the frame gets a second entry with the same id,
// and the first still reports its end.
Input::Finger* Input::findFinger(int fingerId) {
    for (Finger& f : touches_)
        if (f.touch.fingerId == fingerId && f.touch.phase != TouchPhase::Ended &&
            f.touch.phase != TouchPhase::Canceled && !f.liftPending)
            return &f;
    return nullptr;
}

void Input::touchDown(int fingerId, Vec2 position) {
    record(recorder_, InputEvent::Kind::Down, fingerId, position);
    if (findFinger(fingerId)) {
        logWarning("Input.touchDown: finger " + std::to_string(fingerId) + " is already down; moving it");
        // touchMoveTo() records too, so without this the one call would be played back as a down
        // and a move.
        InputRecorder* recorder = std::exchange(recorder_, nullptr);  // recorded once, as the down it was
        touchMoveTo(fingerId, position);
        recorder_ = recorder;
        return;
    }
    Finger f;
    f.touch.fingerId = fingerId;
    f.touch.position = position;
    f.touch.phase = TouchPhase::Began;
    touches_.push_back(f);
}

void Input::touchMoveTo(int fingerId, Vec2 position) {
    record(recorder_, InputEvent::Kind::Move, fingerId, position);
    Finger* f = findFinger(fingerId);
    if (!f) {
        logWarning("Input.touchMoveTo: finger " + std::to_string(fingerId) + " is not down; ignored");
        return;
    }
    Touch& t = f->touch;
    // Adds up over several moves in one frame: from x 10 to 14 and then 11 gives 4 - 3 = 1.
    t.deltaPosition += position - t.position;
    t.position = position;
    // The first frame stays Began; later frames are Moved unless the finger came back to
    // where it was at the start of the frame.
    if (t.phase != TouchPhase::Began)
        t.phase = t.deltaPosition == Vec2(0.0f) ? TouchPhase::Stationary : TouchPhase::Moved;
}

void Input::touchUp(int fingerId) {
    record(recorder_, InputEvent::Kind::Up, fingerId);
    Finger* f = findFinger(fingerId);
    if (!f) {
        logWarning("Input.touchUp: finger " + std::to_string(fingerId) + " is not down; ignored");
        return;
    }
    // Ended set now would overwrite Began before game code had read it, so the lift waits for
    // endFrame().
    if (f->touch.phase == TouchPhase::Began)
        f->liftPending = true;
    else
        f->touch.phase = TouchPhase::Ended;
}

void Input::setAxis(std::string_view name, float value) {
    // Tested before the clamp, which compares and so would let a NaN through.
    if (std::isnan(value)) {
        logWarning("Input.setAxis: value for \"" + std::string(name) + "\" is not a number; using 0");
        value = 0.0f;
    }
    value = std::clamp(value, -1.0f, 1.0f);
    record(recorder_, InputEvent::Kind::Axis, 0, Vec2(0.0f), value, name);
    for (auto& [axis, v] : axes_)
        if (axis == name) {
            v = value;
            return;
        }
    axes_.emplace_back(std::string(name), value);
}

bool Input::getButtonDown(std::string_view name) const {
    return std::find(buttonsDown_.begin(), buttonsDown_.end(), name) != buttonsDown_.end();
}

void Input::pressButton(std::string_view name) {
    record(recorder_, InputEvent::Kind::Key, 0, Vec2(0.0f), 0, name);
    // Pressing a button twice before a frame leaves one entry.
    if (!getButtonDown(name)) buttonsDown_.emplace_back(name);
}

void Input::clear() {
    record(recorder_, InputEvent::Kind::Clear);
    touches_.clear();
    axes_.clear();
    buttonsDown_.clear();
}

void Input::beginFrame(float frameSeconds) {
    if (recorder_) recorder_->beginFrame(frameSeconds);
    inFrame_ = true;
}

void Input::endFrame() {
    inFrame_ = false;
    buttonsDown_.clear();
    // Must come before the loop below: a pending lift becomes Ended there, and erasing afterwards
    // would drop it unseen. A finger down and up before frame 1 reads Began in frame 1, Ended in
    // frame 2, and is erased at the end of frame 2.
    std::erase_if(touches_, [](const Finger& f) {
        return f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Canceled;
    });
    for (Finger& f : touches_) {
        f.touch.deltaPosition = Vec2(0.0f);
        if (f.liftPending) {
            f.liftPending = false;
            f.touch.phase = TouchPhase::Ended;
        } else {
            f.touch.phase = TouchPhase::Stationary;
        }
    }
}

}  // namespace platform
