#pragma once
// Timed sequences: C++20 coroutines that wait scaled seconds, real seconds or one frame
// between their steps. A component starts them (Component::startSequence); the engine
// resumes them once per frame after the per-frame hooks, in start order.
//
//   Sequence blink() {
//       while (true) { toggle(); co_await WaitSeconds{0.5f}; }
//   }
//
// Stopping a sequence (by handle, by name, or by destroying the owner's object) destroys
// its coroutine frame and its locals; code after the pending wait never runs.
#include "platform/core/coroutine.hpp"
#include <cstddef>
#include <cstdint>
#include <utility>

namespace platform {

enum class WaitKind : uint8_t { None, ScaledSeconds, RealSeconds, NextFrame };

class Sequence {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double wakeAt = 0;         // scaled or real time, by wait kind
        uint64_t frameSet = 0;     // frame in which a one-frame wait began
        bool failed = false;

        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() noexcept;

        // Frames come from a pool of size classes, so starting a sequence in play does not
        // touch the heap once a frame of its size has been used before.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { reset(); }

    // Hands ownership of the coroutine frame to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_{};
};

// Names a started sequence; stays valid (and harmless) after the sequence ended.
struct SequenceHandle {
    uint64_t serial = 0;
    explicit operator bool() const { return serial != 0; }
    friend bool operator==(SequenceHandle, SequenceHandle) = default;
};

namespace detail {
// Filled in by the engine; the awaitables read the clock through it.
struct WaitClock {
    double scaledTime = 0;
    double realTime = 0;
    uint64_t frame = 0;
};
const WaitClock& waitClock();

template <WaitKind K>
struct TimedWait {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        auto& p = h.promise();
        p.wait = K;
        const WaitClock& c = waitClock();
        p.wakeAt = (K == WaitKind::ScaledSeconds ? c.scaledTime : c.realTime) + seconds;
        p.frameSet = c.frame;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits this many seconds of scaled (game) time; never ends while the time scale is 0.
using WaitSeconds = detail::TimedWait<WaitKind::ScaledSeconds>;
// Waits this many seconds of real (unscaled) time.
using WaitRealSeconds = detail::TimedWait<WaitKind::RealSeconds>;

// Waits until the next frame's sequence pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        auto& p = h.promise();
        p.wait = WaitKind::NextFrame;
        p.frameSet = detail::waitClock().frame;
    }
    void await_resume() const noexcept {}
};

}  // namespace platform
