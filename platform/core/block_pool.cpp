#include "platform/core/block_pool.hpp"

#include <cassert>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLATFORM_POOL_POISONS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PLATFORM_POOL_POISONS 1
#endif
#ifdef PLATFORM_POOL_POISONS
#include <sanitizer/asan_interface.h>
#endif

namespace platform {

namespace {
constexpr size_t kAlign = 8;
constexpr size_t kMaxAlign = 16;

// A slab is aligned for the largest block alignment. Where plain operator new already gives
// that (64-bit desktops) it is used as is; elsewhere (the browser's 32-bit build gives 8) the
// aligned form is asked for.
constexpr bool kPlainNewAligned = kMaxAlign <= __STDCPP_DEFAULT_NEW_ALIGNMENT__;

void* allocateSlabBytes(size_t bytes) {
    if constexpr (kPlainNewAligned)
        return ::operator new(bytes);
    else
        return ::operator new(bytes, std::align_val_t(kMaxAlign));
}

void releaseSlabBytes(void* p) {
    if constexpr (kPlainNewAligned)
        ::operator delete(p);
    else
        ::operator delete(p, std::align_val_t(kMaxAlign));
}

constexpr size_t roundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

// A block not handed out is poisoned under the address sanitizer, so that a use of a freed scene
// object is caught as it would be with the heap's own blocks.
void poison(void* p, size_t n) {
#ifdef PLATFORM_POOL_POISONS
    ASAN_POISON_MEMORY_REGION(p, n);
#else
    (void)p;
    (void)n;
#endif
}
void unpoison(void* p, size_t n) {
#ifdef PLATFORM_POOL_POISONS
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#else
    (void)p;
    (void)n;
#endif
}
}  // namespace

// The slab's header; after it the stack of free block numbers, then the cells: each a block after
// the pointer to its slab.
struct BlockPool::Slab {
    Slab* prev = nullptr;
    Slab* next = nullptr;
    bool listed = false;   // in the list of slabs with a free block
    uint32_t live = 0;     // blocks handed out
    uint32_t fresh = 0;    // blocks never handed out start here
    uint32_t freed = 0;    // entries on the stack of blocks taken back
    uint16_t* freeStack() { return reinterpret_cast<uint16_t*>(this + 1); }
};

BlockPool::BlockPool(size_t blockSize, size_t align) {
    align = align > kAlign ? kMaxAlign : kAlign;
    // A cell is the pointer to its slab, then the block at the cell's end; cells and blocks are
    // multiples of the alignment, so every block keeps it (16-byte cells pad before the pointer).
    blockSize_ = roundUp(blockSize == 0 ? 1 : blockSize, align);
    stride_ = roundUp(sizeof(Slab*) + blockSize_, align);
    const size_t header = roundUp(sizeof(Slab), kAlign);
    // Header, one stack entry per block, the cells: as many as fit.
    perSlab_ = (kSlabBytes - header) / (stride_ + sizeof(uint16_t));
    if (perSlab_ > UINT16_MAX) perSlab_ = UINT16_MAX;
    if (perSlab_ == 0) perSlab_ = 1;  // a block larger than a slab: one per (larger) slab
    blocksOffset_ = roundUp(header + perSlab_ * sizeof(uint16_t), align);
    strideInverse_ = ((uint64_t(1) << 32) + stride_ - 1) / stride_;
}

BlockPool::~BlockPool() {
    assert(inUse_ == 0 && "blocks still in use");
    while (open_) {
        Slab* s = open_;
        unlink(s);
        freeSlab(s);
    }
}

unsigned char* BlockPool::blockAt(Slab* slab, uint32_t index) const {
    return reinterpret_cast<unsigned char*>(slab) + blocksOffset_ + size_t(index) * stride_;
}

BlockPool::Slab* BlockPool::newSlab() {
    const size_t bytes = blocksOffset_ + perSlab_ * stride_;
    Slab* slab = new (allocateSlabBytes(bytes)) Slab();
    poison(blockAt(slab, 0), perSlab_ * stride_);
    ++slabs_;
    return slab;
}

void BlockPool::freeSlab(Slab* slab) {
    unpoison(blockAt(slab, 0), perSlab_ * stride_);
    slab->~Slab();
    releaseSlabBytes(slab);
    --slabs_;
}

void BlockPool::link(Slab* slab) {
    slab->prev = nullptr;
    slab->next = open_;
    if (open_) open_->prev = slab;
    open_ = slab;
    slab->listed = true;
}

void BlockPool::unlink(Slab* slab) {
    if (slab->prev) slab->prev->next = slab->next;
    if (slab->next) slab->next->prev = slab->prev;
    if (open_ == slab) open_ = slab->next;
    slab->prev = slab->next = nullptr;
    slab->listed = false;
}

void* BlockPool::allocate() {
    if (!open_) link(newSlab());
    Slab* slab = open_;
    const uint32_t index = slab->freed > 0 ? slab->freeStack()[--slab->freed] : slab->fresh++;
    ++slab->live;
    ++inUse_;
    if (slab->freed == 0 && slab->fresh == perSlab_) unlink(slab);  // full
    unsigned char* at = blockAt(slab, index);
    unpoison(at, stride_);
    unsigned char* block = at + (stride_ - blockSize_);
    *reinterpret_cast<Slab**>(block - sizeof(Slab*)) = slab;
    return block;
}

void BlockPool::release(void* block) {
    if (!block) return;
    unsigned char* at = static_cast<unsigned char*>(block) - (stride_ - blockSize_);
    Slab* slab = *(reinterpret_cast<Slab**>(block) - 1);
    const size_t offset = size_t(at - blockAt(slab, 0));
    const auto index = static_cast<uint32_t>((uint64_t(offset) * strideInverse_) >> 32);
    assert(size_t(index) * stride_ == offset && "not a block of this pool");
    poison(at, stride_);
    slab->freeStack()[slab->freed++] = static_cast<uint16_t>(index);
    --slab->live;
    --inUse_;
    if (slab->live == 0 && (open_ != slab || slab->next)) {
        // Empty: freed, unless it is the only slab with room (kept for the next block).
        if (slab->listed) unlink(slab);
        freeSlab(slab);
        return;
    }
    if (!slab->listed) link(slab);
}

}  // namespace platform
