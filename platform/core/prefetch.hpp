#pragma once
// Asks the processor for memory ahead of its use. Walks over many scene objects visit memory
// spread over the heap; a scene larger than the cache would otherwise wait on each object in
// turn. A hint only: it never faults and changes no result.
#include <cstddef>

namespace platform {

inline void prefetchForRead(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p, 0);
#else
    (void)p;
#endif
}

inline void prefetchForWrite(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p, 1);
#else
    (void)p;
#endif
}

// Every cache line of [p, p + bytes).
inline void prefetchSpan(const void* p, size_t bytes) {
    constexpr size_t kLine = 64;
    const char* c = static_cast<const char*>(p);
    for (size_t at = 0; at < bytes; at += kLine) prefetchForRead(c + at);
    if (bytes > 0) prefetchForRead(c + bytes - 1);
}

}  // namespace platform
