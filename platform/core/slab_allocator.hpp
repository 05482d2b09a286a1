#pragma once
// An allocator for standard containers that takes their storage from the engine's slabs (see
// small_blocks.hpp) up to kSmallBlockBytes and from the heap above. For the short lists every
// scene object keeps: freeing a scene's worth of them costs a few instructions each and touches
// no heap bookkeeping. Stateless: any two compare equal, so containers move and swap freely.
#include <cstddef>
#include <limits>
#include <new>
#include <type_traits>
#include <vector>

#include "platform/core/small_blocks.hpp"

namespace platform {

template <class T>
class SlabAllocator {
public:
    using value_type = T;
    using is_always_equal = std::true_type;
    using propagate_on_container_move_assignment = std::true_type;

    SlabAllocator() noexcept = default;
    template <class U>
    SlabAllocator(const SlabAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        static_assert(alignof(T) <= kSmallBlockAlign && alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
                      "slabs and plain operator new give no more alignment than this");
        if (n > std::numeric_limits<size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(allocateSmallBlock(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept { releaseSmallBlock(p, n * sizeof(T)); }

    template <class U>
    friend bool operator==(const SlabAllocator&, const SlabAllocator<U>&) noexcept {
        return true;
    }
};

// A vector whose storage comes from the slabs.
template <class T>
using SlabVector = std::vector<T, SlabAllocator<T>>;

}  // namespace platform
