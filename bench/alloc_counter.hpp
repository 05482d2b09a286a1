#pragma once
// Counts heap allocations made by this process (the benchmark binary replaces operator new).
// Bullet's allocations are counted too: the physics layer hands Bullet's memory requests to
// operator new (platform/physics/bullet_memory.hpp).
#include <cstdint>

namespace bench {
uint64_t allocationCount();
// With CUBEHOP_ALLOC_TRACE set, prints to stderr the call stacks of the allocations numbered
// [from, to) (values of allocationCount()), labelled `where`; otherwise does nothing.
void traceAllocations(const char* where, uint64_t from, uint64_t to);
}
