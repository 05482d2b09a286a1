#pragma once
// Counts heap allocations made by this process (the benchmark binary replaces operator new).
// Bullet's allocations are counted too: the physics layer hands Bullet's memory requests to
// operator new (platform/physics/bullet_memory.hpp).
#include <cstdint>

namespace bench {
uint64_t allocationCount();
}
