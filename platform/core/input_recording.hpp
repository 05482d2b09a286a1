#pragma once
// A replay file: the input of a run, frame by frame, so that the run can be played again
// exactly (a bug report becomes a file). A recorder captures what Input receives between
// frames (and the taps, holds, slides and scrolls the front-end or a bot gives the UI); a
// player feeds it back, frame by frame, with each frame's recorded frame time.
//
// The file is UTF-8 text, one record per line, fields separated by one space; strings are
// always in double quotes, with \" \\ \n \t and \xNN escapes. Numbers are plain decimals
// (floats in their shortest exact form, so they read back bit for bit).
//
//   cubehop-input 1                  format and version (first line)
//   command "runner"                 the game command that was recorded
//   seed 42                          the seed of the run's random generator
//   clock 639000000000000000         the local clock at the start (100 ns ticks)
//   screen 540 960                   the screen size in pixels
//   stored "HighScore" 12            a value of the settings store when the run began: a
//   stored "Name" "text"             whole number (32-bit) or a quoted string
//   frame 0.016666668                a frame begins: its frame time in seconds; the events
//                                    below, up to the next frame line, were fed before it
//     down FINGER X Y                a finger goes down at (X, Y) pixels, origin bottom-left
//     move FINGER X Y                a finger that is down moves to (X, Y)
//     up FINGER                      a finger lifts
//     axis "Horizontal" VALUE        an axis is held at VALUE (-1..1)
//     key "Cancel"                   a named button is pressed for this frame
//     clear                          every touch and axis is forgotten
//     press "Canvas/Menu/Play"       a UI button is tapped (its object path, see object_path.hpp)
//     hold "Canvas/Jump" 1           a UI button is held down (1) or let go (0)
//     slide "Canvas/Volume" 0.5      a slider is moved to this normalized value
//     scroll "Canvas/List" DX DY     a scroll view is dragged by (DX, DY) pixels
//   end 600                          the number of frame lines (last line)
//
// Header lines come before the first frame line, each at most once (stored once per key, at
// most 100,000 of them); all are optional. Lines starting with '#' and empty lines are ignored. Reading is
// bounded: a line of at most 80 KiB, at most 10,000,000 frames and 1,000 events a frame,
// frame times in [0, 1] s, fingers 0..1023, positions and scroll distances within ±1e6,
// strings of at most 16 KiB (a longer stored value is left out of a recording, with a warning). Anything else is an error naming the line; a file that ends
// without its end line (a run cut short) is read up to its last whole line, with a warning.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.hpp"

namespace platform {

class Input;

struct InputEvent {
    enum class Kind { Down, Move, Up, Axis, Key, Clear, Press, Hold, Slide, Scroll };
    Kind kind = Kind::Down;
    uint32_t frame = 0;  // the frame it was fed before, counted from 1
    int finger = 0;      // Down, Move, Up
    Vec2 at{0.0f};       // Down, Move: position; Scroll: distance
    float value = 0;     // Axis, Slide: the value; Hold: 1 held, 0 let go
    std::string name;    // Axis, Key: the name; Press, Hold, Slide, Scroll: the object path
};

struct InputRecording {
    static constexpr int kVersion = 1;
    std::string command;
    std::optional<uint64_t> seed;
    std::optional<int64_t> clockTicks;
    std::optional<std::pair<int, int>> screen;
    struct StoredValue {
        std::string key;
        std::optional<int32_t> number;  // a whole number, else the text
        std::string text;
    };
    std::vector<StoredValue> stored;
    std::vector<float> frameSeconds;  // one per frame
    std::vector<InputEvent> events;   // in the order they were fed, frames ascending
};

// Reads a replay file; nothing (with `error` naming the line and the fault) when it is not one.
std::optional<InputRecording> readInputRecording(const std::filesystem::path& file, std::string& error);
// The same from text already in memory (`source` names it in errors).
std::optional<InputRecording> parseInputRecording(std::string_view text, std::string_view source, std::string& error);
// The whole recording as the file's text.
std::string formatInputRecording(const InputRecording& recording);

// Captures a run's input while installed in Input (Input::setRecorder) and writes it to its
// file as it goes, a frame at a time, so that a run that ends badly still leaves its file.
class InputRecorder {
public:
    // Opens the file and writes the header; check ok().
    InputRecorder(const std::filesystem::path& file, const InputRecording& header);
    ~InputRecorder();  // writes the end line
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    bool ok() const { return ok_; }
    long frames() const { return frames_; }

    // Called by Input as it is fed, and by the UI for taps, holds, slides and scrolls.
    void add(InputEvent event);
    // Called by Input when a frame begins: writes the frame with the events fed since the last.
    void beginFrame(float seconds);
    // Runs first in beginFrame, so that state read there (buttons held) counts for that frame.
    std::function<void(InputRecorder&)> beforeFrame;

private:
    std::ofstream out_;
    std::filesystem::path file_;
    std::vector<InputEvent> pending_;
    long frames_ = 0;
    bool ok_ = false;
};

// Feeds a recording back, one frame per call.
class InputPlayer {
public:
    explicit InputPlayer(InputRecording recording);
    const InputRecording& recording() const { return recording_; }
    size_t frameCount() const { return recording_.frameSeconds.size(); }
    size_t nextFrame() const { return frame_; }
    bool done() const { return frame_ >= frameCount(); }

    // Feeds the next frame's events (touches, axes and keys into `input`; UI events to `ui`)
    // and returns its frame time; 0 when done.
    float feedNextFrame(Input& input, const std::function<void(const InputEvent&)>& ui);

private:
    InputRecording recording_;
    size_t frame_ = 0;
    size_t event_ = 0;
};

}  // namespace platform
