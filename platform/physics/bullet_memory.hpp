#pragma once
// Bullet's memory. Bullet allocates and frees small blocks as bodies come and go and as its
// broadphase moves boxes between its trees (a tree node per move), its pair cache grows and
// its collision algorithms build contact arrays. Every block Bullet takes goes through here
// (installed once, before main, so no block is ever freed by another allocator than the one
// that made it): a freed block of up to kLargestKeptBlock bytes is kept on a list by its
// size class and handed out again, so a scene whose bodies have all been seen once steps
// without touching the heap. Blocks come from operator new (where the benchmarks count
// heap allocations). Kept blocks stay the process's, up to kMaxKeptBytes in all; past that a
// freed block goes back to the heap.
#include <cstddef>
#include <cstdint>

namespace platform::bullet_memory {

constexpr size_t kLargestKeptBlock = 4096;
constexpr size_t kMaxKeptBytes = size_t{64} << 20;

struct Stats {
    uint64_t fromHeap = 0;   // blocks taken from operator new
    uint64_t reused = 0;     // blocks handed out again from a list
    size_t keptBytes = 0;    // bytes on the lists now
};
Stats stats();

// Objects of a size Bullet will make (through btAlignedAlloc at 16-byte alignment, which asks
// for the size plus room to align), and how many should be kept ready.
struct Ready {
    size_t bytes;
    size_t count;
};
// Takes blocks from operator new until each size class named holds at least the count asked
// for it (needs of one class add up), within kMaxKeptBytes: room made ahead of play for
// objects Bullet has not held that many of before.
void keepReady(const Ready* needs, size_t count);
// Blocks kept now for Bullet's objects of `bytes` (their size class; 0 for a size not kept).
size_t keptBlocks(size_t bytes);

// Bullet's allocation functions point here (true once done; done at start-up).
bool installed();

}  // namespace platform::bullet_memory
