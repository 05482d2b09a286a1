#pragma once
// The trace of a run (--trace FILE): one line per frame with the frame number, a 64-bit hash of
// the play's state after the frame, the number of live objects, and what the run printed during
// the frame:
//
//   12 9f3a0c1d2e3f4a5b 154 | game 1: score 7, best 7, gems 1, games played 1
//
// The state is every live scene object (templates aside) in creation order: its name, tag,
// active flag, local position, rotation and scale (their exact bytes), a UI element's anchored
// position and size, a label's text, a slider's value and a hazard's health; and the settings
// store's keys and values (score, coins, gems and the rest the games keep there). Nothing in it
// depends on addresses or on where things were allocated, so the same seed gives the same
// trace on every build. With objects on (--trace-objects), every object whose own hash changed
// in the frame is listed just before its frame line (its place among the live objects, its
// hash, its path), so that two traces show which object parted first:
//
//   ~ 17 0123456789abcdef Canvas/Score
//
// The last line, "end FRAMES HASH", carries what the run printed after its last frame.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <streambuf>
#include <unordered_map>

namespace platform {
class Engine;
class GameObject;
}

namespace app {

// FNV-1a over exact bytes.
class StateHash {
public:
    void bytes(const void* data, size_t size);
    template <class T>
    void value(const T& v) {
        bytes(&v, sizeof v);
    }
    void text(const std::string& s);
    uint64_t digest() const { return h_; }

private:
    uint64_t h_ = 14695981039346656037ull;
};

// The hash of one object's own state (not its children's).
uint64_t objectStateHash(const platform::GameObject& object);

class FrameTrace {
public:
    // Opens the file and starts copying standard output into the frames' events; check ok().
    FrameTrace(const std::filesystem::path& file, bool objects);
    ~FrameTrace();  // writes the end line and gives standard output back
    FrameTrace(const FrameTrace&) = delete;
    FrameTrace& operator=(const FrameTrace&) = delete;
    bool ok() const { return ok_; }

    // Writes the line of the frame the engine has just run (once per engine frame).
    void afterFrame(platform::Engine& engine);

private:
    class Tee;
    std::string takeEvents(bool all);
    uint64_t stateHash(platform::Engine& engine, size_t& objects);

    std::ofstream out_;
    bool objects_ = false;
    bool ok_ = false;
    uint64_t lastFrame_ = 0;
    uint64_t lastHash_ = 0;
    std::unique_ptr<Tee> tee_;
    std::streambuf* coutBuffer_ = nullptr;
    std::unordered_map<uint64_t, uint64_t> objectHashes_;  // by object id, for --trace-objects
};

}  // namespace app
