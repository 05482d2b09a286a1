#include "platform/core/ring_queue.hpp"

#include <gtest/gtest.h>

#include <memory>

using platform::RingQueue;

// Items come out in the order they went in, across the buffer's end and across growth that
// happens while the items wrap around it.
TEST(RingQueue, KeepsOrderAcrossWrapAndGrowth) {
    for (size_t room : {0u, 1u, 3u, 8u}) {
        RingQueue<int> q;
        q.reserve(room);
        int pushed = 0, popped = 0;
        for (int round = 0; round < 40; ++round) {
            for (int i = 0; i < round % 5 + 1; ++i) q.push(pushed++);
            for (int i = 0; i < round % 3 + 1 && !q.empty(); ++i) {
                ASSERT_EQ(q.front(), popped) << "room " << room;
                q.pop();
                ++popped;
            }
            if (!q.empty()) {
                EXPECT_EQ(q.back(), pushed - 1);
            }
            ASSERT_EQ(q.size(), static_cast<size_t>(pushed - popped));
        }
    }
}

// A queue that never holds more than its room keeps its buffer however far its items move.
TEST(RingQueue, SteadyUseKeepsItsBuffer) {
    RingQueue<int> q;
    q.reserve(10);
    for (int i = 0; i < 10; ++i) q.push(i);
    for (int i = 10; i < 10'000; ++i) {
        q.pop();
        q.push(i);
    }
    EXPECT_EQ(q.capacity(), 10u);
    EXPECT_EQ(q.front(), 9990);
    EXPECT_EQ(q.back(), 9999);
}

// A popped item is let go at once, not when its slot is next written.
TEST(RingQueue, PopReleasesTheItem) {
    RingQueue<std::shared_ptr<int>> q;
    auto item = std::make_shared<int>(7);
    q.push(item);
    q.push(std::make_shared<int>(8));
    EXPECT_EQ(item.use_count(), 2);
    q.pop();
    EXPECT_EQ(item.use_count(), 1);
    EXPECT_EQ(*q.front(), 8);
}
