/*
 * Serves sizes in 16-byte classes, each pool made once on first request: 1 to 16 bytes use index
 * 0, 17 to 32 index 1, 512 index 31.
 */
#include "platform/core/small_blocks.hpp"

namespace platform {

namespace detail {
BlockPool* smallPools[kSmallPoolCount] = {};

BlockPool* makeSmallPool(size_t index) {
    if (!smallPools[index]) smallPools[index] = new BlockPool((index + 1) * kSmallBlockAlign, kSmallBlockAlign);
    return smallPools[index];
}
}  // namespace detail

BlockPool* smallBlockPool(size_t bytes) {
    if (bytes == 0 || bytes > kSmallBlockBytes) return nullptr;
    return detail::smallPoolFor(bytes);
}

}  // namespace platform
