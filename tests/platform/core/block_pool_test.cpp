#include "platform/core/block_pool.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POOL_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define POOL_TEST_ASAN 1
#endif
#ifdef POOL_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace platform {
namespace {

// Blocks handed out at once never overlap, whatever order they come back in and are handed out
// again; each keeps what was written to it; empty slabs go back, one is kept for the next block.
TEST(BlockPool, BlocksStayApartAcrossSlabsAndEmptySlabsAreFreed) {
    BlockPool pool(216);
    ASSERT_GE(pool.blockSize(), 216u);
    const size_t n = pool.blocksPerSlab() * 5 + 7;
    std::vector<unsigned char*> blocks;
    for (size_t i = 0; i < n; ++i) {
        auto* b = static_cast<unsigned char*>(pool.allocate());
        ASSERT_EQ(reinterpret_cast<uintptr_t>(b) % 8, 0u);
        std::memset(b, int(i & 0xff), pool.blockSize());
        blocks.push_back(b);
    }
    EXPECT_EQ(pool.slabCount(), 6u);
    std::vector<unsigned char*> sorted = blocks;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 1; i < sorted.size(); ++i) ASSERT_GE(size_t(sorted[i] - sorted[i - 1]), pool.blockSize());

    std::mt19937 rng(7);
    std::shuffle(blocks.begin(), blocks.end(), rng);
    std::vector<unsigned char*> kept(blocks.begin(), blocks.begin() + 40);
    for (size_t i = 40; i < blocks.size(); ++i) pool.release(blocks[i]);
    std::vector<unsigned char> expected;
    for (unsigned char* b : kept) expected.push_back(b[0]);
    for (size_t i = 0; i < n; ++i) {
        auto* b = static_cast<unsigned char*>(pool.allocate());
        std::memset(b, 0xab, pool.blockSize());
        kept.push_back(b);
    }
    for (size_t i = 0; i < 40; ++i)
        for (size_t k = 0; k < pool.blockSize(); ++k) ASSERT_EQ(kept[i][k], expected[i]) << "block " << i << " byte " << k;
    EXPECT_EQ(pool.blocksInUse(), n + 40);

    for (unsigned char* b : kept) pool.release(b);
    EXPECT_EQ(pool.blocksInUse(), 0u);
    EXPECT_EQ(pool.slabCount(), 1u);
}

// Every block keeps the pool's alignment and its own bytes, at sizes that are and are not
// multiples of it, across several slabs.
TEST(BlockPool, BlocksKeepTheirAlignmentAcrossSlabs) {
    struct Case {
        size_t size, align;
    };
    for (const Case c : {Case{216, 8}, Case{24, 16}, Case{40, 16}, Case{100, 16}, Case{8, 16}}) {
        BlockPool pool(c.size, c.align);
        ASSERT_GE(pool.blockSize(), c.size);
        const size_t n = pool.blocksPerSlab() * 2 + 3;
        std::vector<unsigned char*> blocks;
        for (size_t i = 0; i < n; ++i) {
            auto* b = static_cast<unsigned char*>(pool.allocate());
            ASSERT_EQ(reinterpret_cast<uintptr_t>(b) % c.align, 0u) << c.size << "/" << c.align << " block " << i;
            std::memset(b, int(i & 0xff), c.size);
            blocks.push_back(b);
        }
        for (size_t i = 0; i < n; ++i)
            for (size_t k = 0; k < c.size; ++k) ASSERT_EQ(blocks[i][k], i & 0xff) << c.size << "/" << c.align << " block " << i;
        for (unsigned char* b : blocks) pool.release(b);
        EXPECT_EQ(pool.slabCount(), 1u);
    }
}

// A block taken back is found again by its place in its slab, at every size from one byte to more
// than a slab: the blocks handed out after all came back in a shuffled order are exactly the
// blocks handed out before.
TEST(BlockPool, EveryBlockTakenBackIsHandedOutAgain) {
    std::mt19937 rng(11);
    for (size_t size : {size_t(1), size_t(8), size_t(24), size_t(100), size_t(216), size_t(512), size_t(4000),
                        size_t(40000), size_t(70000)})
        for (size_t align : {size_t(8), size_t(16)}) {
            BlockPool pool(size, align);
            const size_t n = pool.blocksPerSlab() * 2 + 1;
            std::vector<void*> first;
            for (size_t i = 0; i < n; ++i) first.push_back(pool.allocate());
            std::vector<void*> back = first;
            std::shuffle(back.begin(), back.end(), rng);
            // Keep one block of each slab so that no slab goes and every block can come back.
            std::vector<void*> kept;
            for (size_t i = 0; i < n; i += pool.blocksPerSlab()) kept.push_back(first[i]);
            for (void* b : back)
                if (std::find(kept.begin(), kept.end(), b) == kept.end()) pool.release(b);
            std::vector<void*> again = kept;
            while (again.size() < n) again.push_back(pool.allocate());
            std::sort(first.begin(), first.end());
            std::sort(again.begin(), again.end());
            EXPECT_EQ(again, first) << size << "/" << align;
            for (void* b : again) pool.release(b);
        }
}

// A fresh slab hands out its blocks in address order, and a block taken back is the next one out.
TEST(BlockPool, FreshBlocksComeInAddressOrderAndReturnedOnesFirst) {
    BlockPool pool(64);
    std::vector<void*> blocks;
    for (int i = 0; i < 10; ++i) blocks.push_back(pool.allocate());
    EXPECT_TRUE(std::is_sorted(blocks.begin(), blocks.end()));
    pool.release(blocks[3]);
    EXPECT_EQ(pool.allocate(), blocks[3]);
    for (void* b : blocks) pool.release(b);
}

// Under the address sanitizer a block not handed out is poisoned, so that using a freed object is
// caught as with the heap's own blocks.
TEST(BlockPool, ReleasedBlocksArePoisonedUnderTheSanitizer) {
#ifdef POOL_TEST_ASAN
    BlockPool pool(100);
    void* a = pool.allocate();
    void* b = pool.allocate();
    EXPECT_FALSE(__asan_address_is_poisoned(a));
    pool.release(a);
    EXPECT_TRUE(__asan_address_is_poisoned(a));
    EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(a) + 99));
    EXPECT_FALSE(__asan_address_is_poisoned(b));
    pool.release(b);
#else
    GTEST_SKIP() << "only under the address sanitizer";
#endif
}

}  // namespace
}  // namespace platform
