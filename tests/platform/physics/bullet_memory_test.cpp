// Bullet's memory: freed small blocks come back to the next request of their size class,
// large ones go back to the heap, and a scene stepping in steady play takes nothing new.
#include "platform/physics/bullet_memory.hpp"

#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstring>

#include "platform/core/engine.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/physics/physics_collider.hpp"

using namespace platform;

TEST(BulletMemory, FreedBlocksOfAClassAreHandedOutAgainAlignedAndWhole) {
    ASSERT_TRUE(bullet_memory::installed());
    struct Case {
        size_t bytes;
        int alignment;
    };
    // Class edges (16, 17, 256, 257, the largest kept) and Bullet's usual 16-byte alignment.
    for (const Case c : {Case{1, 16}, Case{16, 16}, Case{17, 4}, Case{240, 16}, Case{257, 16},
                         Case{bullet_memory::kLargestKeptBlock - 64, 16}}) {
        SCOPED_TRACE(c.bytes);
        void* first = btAlignedAlloc(c.bytes, c.alignment);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % uintptr_t(c.alignment), 0u);
        std::memset(first, 0xab, c.bytes);  // the whole block is usable (the sanitizer build checks)
        btAlignedFree(first);
        const bullet_memory::Stats before = bullet_memory::stats();
        void* again = btAlignedAlloc(c.bytes, c.alignment);
        EXPECT_EQ(again, first);
        EXPECT_EQ(bullet_memory::stats().fromHeap, before.fromHeap);
        EXPECT_EQ(bullet_memory::stats().reused, before.reused + 1);
        btAlignedFree(again);
    }
}

TEST(BulletMemory, LargeBlocksAreNotKept) {
    const size_t kept = bullet_memory::stats().keptBytes;
    void* big = btAlignedAlloc(bullet_memory::kLargestKeptBlock + 1, 16);
    std::memset(big, 0, bullet_memory::kLargestKeptBlock + 1);
    btAlignedFree(big);
    EXPECT_EQ(bullet_memory::stats().keptBytes, kept);
}

// Bodies that move every step make Bullet's broadphase move their boxes between its trees,
// a node allocated and freed per move: once each has been seen, no step reaches the heap.
TEST(BulletMemory, MovingBodiesStepWithoutNewBlocks) {
    Engine engine;
    for (int i = 0; i < 20; ++i) {
        GameObject& g = engine.createObject("mover");
        g.transform().setPosition({float(i) * 3, 1, 0});
        g.addComponent<BoxCollider>();
        g.addComponent<Rigidbody>().isKinematic = true;
    }
    GameObject& ground = engine.createObject("ground");
    ground.addComponent<BoxCollider>().size = {100, 1, 100};
    auto moveAll = [&](int frame) {
        for (GameObject* g : engine.objects())
            if (g->name() == "mover") g->transform().setPosition({g->transform().position().x, 1.0f + 0.01f * float(frame % 50), 0});
    };
    for (int f = 0; f < 120; ++f) {
        moveAll(f);
        engine.step(1.0f / 60.0f);
    }
    const uint64_t fromHeap = bullet_memory::stats().fromHeap;
    for (int f = 0; f < 240; ++f) {
        moveAll(f);
        engine.step(1.0f / 60.0f);
    }
    EXPECT_EQ(bullet_memory::stats().fromHeap, fromHeap);
    EXPECT_GT(bullet_memory::stats().reused, 0u);
}

// Blocks made ready: a class is raised to the count asked for and no further, needs of sizes
// that share a class add up, and the ready blocks serve requests without the heap.
TEST(BulletMemory, KeepReadyRaisesAClassToItsCountOnce) {
    const size_t bytes = 200;  // in one size class with 197
    const size_t had = bullet_memory::keptBlocks(bytes);
    const bullet_memory::Ready ready[] = {{bytes, had + 3}, {197, 2}};
    bullet_memory::keepReady(ready, std::size(ready));
    EXPECT_EQ(bullet_memory::keptBlocks(bytes), had + 5);
    const uint64_t fromHeap = bullet_memory::stats().fromHeap;
    bullet_memory::keepReady(ready, std::size(ready));
    EXPECT_EQ(bullet_memory::keptBlocks(bytes), had + 5) << "a class already at its count takes nothing";
    void* blocks[5];
    for (void*& b : blocks) {
        b = btAlignedAlloc(bytes, 16);
        std::memset(b, 0xcd, bytes);
    }
    EXPECT_EQ(bullet_memory::stats().fromHeap, fromHeap);
    EXPECT_EQ(bullet_memory::keptBlocks(bytes), had);
    for (void* b : blocks) btAlignedFree(b);
    const bullet_memory::Ready large{bullet_memory::kLargestKeptBlock + 1, 4};
    bullet_memory::keepReady(&large, 1);
    EXPECT_EQ(bullet_memory::keptBlocks(large.bytes), 0u) << "large blocks are never kept";
}
