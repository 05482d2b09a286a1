// The pool that timed sequences' coroutine frames come from: free lists of 64-byte size
// classes up to 4 KiB, per thread; larger frames go to the heap directly. Freed frames are
// kept for reuse and released when the thread ends.
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/core/sequence.hpp"

// Under AddressSanitizer frames go straight to the heap, so it still sees every frame's life.
#if defined(__SANITIZE_ADDRESS__)
#define SEQUENCE_FRAMES_UNPOOLED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SEQUENCE_FRAMES_UNPOOLED 1
#endif
#endif

namespace platform {
namespace {

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;  // frames up to 4 KiB

struct FramePool {
    std::vector<void*> free[kClasses];
    ~FramePool() {
        for (auto& list : free)
            for (void* p : list) std::free(p);
    }
};

FramePool& pool() {
    thread_local FramePool instance;
    return instance;
}

// 1-based; 0 or past the last class: not pooled.
std::size_t sizeClass(std::size_t size) {
#ifdef SEQUENCE_FRAMES_UNPOOLED
    (void)size;
    return 0;
#else
    return (size + kGranule - 1) / kGranule;
#endif
}

}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) {
    const std::size_t c = sizeClass(size);
    if (c == 0 || c > kClasses) {
        if (void* p = std::malloc(size ? size : 1)) return p;
        throw std::bad_alloc();
    }
    auto& list = pool().free[c - 1];
    if (!list.empty()) {
        void* p = list.back();
        list.pop_back();
        return p;
    }
    list.reserve(8);
    if (void* p = std::malloc(c * kGranule)) return p;
    throw std::bad_alloc();
}

void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    const std::size_t c = sizeClass(size);
    if (c == 0 || c > kClasses) {
        std::free(frame);
        return;
    }
    auto& list = pool().free[c - 1];
    try {
        list.push_back(frame);
    } catch (...) {
        std::free(frame);
    }
}

}  // namespace platform
