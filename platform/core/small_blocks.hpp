#pragma once
// Blocks of any size up to kSmallBlockBytes from slabs (see BlockPool): one pool per 16 bytes of
// size, each 16-byte aligned, made on first use and never destroyed, so that nothing kept in one
// outlives it whatever the order of static destruction. Larger blocks come from the heap. Scene
// objects' components and their lists live here: a scene that goes frees no heap block for them.
// Not thread-safe, as BlockPool.
#include <cstddef>
#include <new>

#include "platform/core/block_pool.hpp"

namespace platform {

inline constexpr size_t kSmallBlockBytes = 512;
inline constexpr size_t kSmallBlockAlign = 16;

// The pool for blocks of `bytes`; nullptr for 0 and above kSmallBlockBytes.
BlockPool* smallBlockPool(size_t bytes);

// A block of `bytes` from its pool, or from the heap above kSmallBlockBytes (aligned as plain
// operator new aligns). releaseSmallBlock takes it back given the same size. Inline: they run for
// every component and list buffer a scene makes and frees.
void* allocateSmallBlock(size_t bytes);
void releaseSmallBlock(void* block, size_t bytes) noexcept;

namespace detail {
inline constexpr size_t kSmallPoolCount = kSmallBlockBytes / kSmallBlockAlign;
// The pool of blocks up to (index + 1) * kSmallBlockAlign bytes, null until first asked for.
// Constant-initialised, so it is ready before any static constructor runs.
extern BlockPool* smallPools[kSmallPoolCount];
BlockPool* makeSmallPool(size_t index);
inline BlockPool* smallPoolFor(size_t bytes) {
    const size_t index = (bytes - 1) / kSmallBlockAlign;
    BlockPool* pool = smallPools[index];
    return pool ? pool : makeSmallPool(index);
}
}  // namespace detail

inline void* allocateSmallBlock(size_t bytes) {
    if (bytes - 1 < kSmallBlockBytes) return detail::smallPoolFor(bytes)->allocate();
    return ::operator new(bytes);
}

inline void releaseSmallBlock(void* block, size_t bytes) noexcept {
    if (!block) return;
    if (bytes - 1 < kSmallBlockBytes)
        detail::smallPoolFor(bytes)->release(block);
    else
        ::operator delete(block);
}

}  // namespace platform
