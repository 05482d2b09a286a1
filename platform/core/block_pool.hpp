#pragma once
// Blocks of one size carved from slabs of 64 KiB, for storage that is made and freed in large
// numbers (scene objects). Handing a block out or taking it back costs a few instructions; a slab
// whose blocks have all come back is freed whole, so a large scene that goes gives its memory back
// in one call per slab instead of one per object. A fresh slab hands out its blocks in address
// order: objects made one after another lie one after another, and walks in creation order read
// memory in order. Not thread-safe: scene objects live on the engine's main thread.
#include <cstddef>
#include <cstdint>

namespace platform {

class BlockPool {
public:
    // align: 8 or 16, the alignment of every block handed out.
    explicit BlockPool(size_t blockSize, size_t align = 8);
    ~BlockPool();  // frees every slab; no block may be in use
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // A block of blockSize bytes, aligned as the pool was made.
    void* allocate();
    // Takes back a block from allocate() of this pool.
    void release(void* block);

    size_t blockSize() const { return blockSize_; }
    size_t blocksInUse() const { return inUse_; }
    size_t slabCount() const { return slabs_; }
    size_t blocksPerSlab() const { return perSlab_; }

private:
    struct Slab;
    static constexpr size_t kSlabBytes = 64 * 1024;
    Slab* newSlab();
    void freeSlab(Slab* slab);
    void link(Slab* slab);
    void unlink(Slab* slab);
    unsigned char* blockAt(Slab* slab, uint32_t index) const;

    size_t blockSize_;
    size_t stride_;      // a block and the slab pointer before it
    // ceil(2^32 / stride_): a block's number is its offset in the slab times this, shifted down
    // by 32, exact for every offset a slab holds (under 2^16 cells of under 2^16 bytes), so
    // taking a block back divides nothing.
    uint64_t strideInverse_;
    size_t perSlab_;
    size_t blocksOffset_;
    Slab* open_ = nullptr;  // slabs with a free block, the most recently used first
    size_t inUse_ = 0;
    size_t slabs_ = 0;
};

}  // namespace platform
