#include "platform/core/slab_allocator.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"

namespace platform {
namespace {

struct Marker : Behaviour<Marker> {};

// A list keeps its elements in order as it grows from its first slab block through every size
// class and past the slabs onto the heap, and as it shrinks back; copies and moves keep them too,
// and every block it took goes back.
TEST(SlabAllocator, ListsKeepTheirElementsFromSlabsToTheHeapAndBack) {
    BlockPool* smallest = smallBlockPool(16);
    ASSERT_NE(smallest, nullptr);
    const size_t before = smallest->blocksInUse();
    {
        SlabVector<std::string> list;
        for (int i = 0; i < 400; ++i) {  // 400 strings are far over the slabs' largest block
            list.push_back(std::to_string(i) + std::string(20, 'x'));
            ASSERT_EQ(reinterpret_cast<uintptr_t>(list.data()) % alignof(std::string), 0u);
        }
        SlabVector<std::string> copy = list;
        SlabVector<std::string> moved = std::move(list);
        while (moved.size() > 3) moved.pop_back();
        moved.shrink_to_fit();
        ASSERT_EQ(copy.size(), 400u);
        for (int i = 0; i < 400; ++i) ASSERT_EQ(copy[size_t(i)], std::to_string(i) + std::string(20, 'x'));
        ASSERT_EQ(moved.size(), 3u);
        EXPECT_EQ(moved[2], "2" + std::string(20, 'x'));

        SlabVector<int> one{7};
        EXPECT_EQ(smallest->blocksInUse(), before + 1);
    }
    EXPECT_EQ(smallest->blocksInUse(), before);
    EXPECT_EQ(smallBlockPool(0), nullptr);
    EXPECT_EQ(smallBlockPool(kSmallBlockBytes + 1), nullptr);
    EXPECT_EQ(smallBlockPool(kSmallBlockBytes)->blockSize(), kSmallBlockBytes);
}

// A scene object's component and child lists come from the slabs, and go back to them when the
// object is deleted: an unload beyond the spares frees no heap block for them.
TEST(SlabAllocator, SceneObjectListsComeFromTheSlabs) {
    BlockPool* lists = smallBlockPool(sizeof(void*));
    const size_t before = lists->blocksInUse();
    {
        Engine engine;
        GameObject& parent = engine.createObject("parent");
        parent.addComponent<Marker>();
        engine.createObject("child", &parent);
        EXPECT_EQ(lists->blocksInUse(), before + 2);  // the parent's component and child lists
        EXPECT_EQ(parent.components().size(), 1u);
        ASSERT_EQ(parent.transform().children().size(), 1u);
        EXPECT_EQ(parent.transform().child(0)->name(), "child");
    }
    EXPECT_EQ(lists->blocksInUse(), before);
}

}  // namespace
}  // namespace platform
