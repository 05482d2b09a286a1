/*
 * Serves Bullet's allocations from free lists, one for each size class, under a single mutex.
 * allocate rounds a request up to its class and takes a kept block, or a new one from operator new
 * when the list is empty. release reads the class from the header in front of the payload and puts
 * the block back, or deletes it when it is too large or the lists are full. keepReady fills the
 * same lists ahead of need. A static initializer hands the two functions to Bullet, and it is
 * defined after g_lists so that the lists exist first.
 */
#include "platform/physics/bullet_memory.hpp"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define CUBEHOP_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CUBEHOP_ASAN 1
#endif
#endif
#ifdef CUBEHOP_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace platform::bullet_memory {

namespace {

// Each block starts with a header that tells its size class and, while the block is kept,
// links it to the next kept block of its class. The header keeps Bullet's part 16-aligned.
struct Header {
    uint32_t sizeClass;
    Header* next;
};
constexpr size_t kHeaderBytes = 16;
static_assert(sizeof(Header) <= kHeaderBytes);

// Classes: 16-byte steps up to 256 bytes, then powers of two up to kLargestKeptBlock.
constexpr size_t kStepClasses = 16;
// The last four classes hold 512, 1024, 2048 and 4096 bytes.
constexpr size_t kClassCount = kStepClasses + 4;
constexpr uint32_t kNotKept = UINT32_MAX;
static_assert((size_t{256} << (kClassCount - kStepClasses)) == kLargestKeptBlock);

// Gives the smallest class that fits: 17 bytes go to class 1 (32 bytes), 300 bytes to class 16
// (512 bytes).
constexpr uint32_t classOf(size_t bytes) {
    if (bytes <= 256) return static_cast<uint32_t>(bytes <= 16 ? 0 : (bytes - 1) / 16);
    size_t top = 512;
    for (uint32_t c = kStepClasses; c < kClassCount; ++c, top *= 2)
        if (bytes <= top) return c;
    return kNotKept;
}
// The payload size of a class. Callers rule out kNotKept first, as it would shift far out of
// range.
constexpr size_t bytesOf(uint32_t sizeClass) {
    return sizeClass < kStepClasses ? 16 * (size_t{sizeClass} + 1) : size_t{512} << (sizeClass - kStepClasses);
}
static_assert(classOf(1) == 0 && classOf(16) == 0 && classOf(17) == 1 && classOf(256) == 15);
static_assert(classOf(257) == 16 && classOf(kLargestKeptBlock) == kClassCount - 1 && classOf(4097) == kNotKept);
static_assert(bytesOf(classOf(200)) >= 200 && bytesOf(classOf(3000)) >= 3000);

struct Lists {
    std::mutex mutex;
    std::array<Header*, kClassCount> kept{};
    std::array<size_t, kClassCount> keptCount{};
    Stats stats;
};
Lists g_lists;

std::byte* payloadOf(Header* h) { return reinterpret_cast<std::byte*>(h) + kHeaderBytes; }
Header* headerOf(void* payload) { return reinterpret_cast<Header*>(static_cast<std::byte*>(payload) - kHeaderBytes); }

void* allocate(size_t bytes) {
    const uint32_t sizeClass = classOf(bytes);
    if (sizeClass != kNotKept) {
        std::lock_guard lock(g_lists.mutex);
        if (Header* h = g_lists.kept[sizeClass]) {
            g_lists.kept[sizeClass] = h->next;
            --g_lists.keptCount[sizeClass];
            g_lists.stats.keptBytes -= bytesOf(sizeClass);
            ++g_lists.stats.reused;
#ifdef CUBEHOP_ASAN
            ASAN_UNPOISON_MEMORY_REGION(payloadOf(h), bytesOf(sizeClass));
#endif
            return payloadOf(h);
        }
        // Requests too large for a class do not get here, so they are left out of the count.
        ++g_lists.stats.fromHeap;
    }
    // The whole class size is taken, so that the block fits any later request of its class: 200
    // bytes take 208.
    const size_t payload = sizeClass == kNotKept ? bytes : bytesOf(sizeClass);
    auto* h = static_cast<Header*>(::operator new(kHeaderBytes + payload));
    h->sizeClass = sizeClass;
    h->next = nullptr;
    return payloadOf(h);
}

void release(void* payload) {
    if (!payload) return;
    Header* h = headerOf(payload);
    if (h->sizeClass != kNotKept) {
        std::lock_guard lock(g_lists.mutex);
        // A block that would pass the limit is deleted below, after the lock is released.
        if (g_lists.stats.keptBytes + bytesOf(h->sizeClass) <= kMaxKeptBytes) {
            h->next = g_lists.kept[h->sizeClass];
            g_lists.kept[h->sizeClass] = h;
            ++g_lists.keptCount[h->sizeClass];
            g_lists.stats.keptBytes += bytesOf(h->sizeClass);
#ifdef CUBEHOP_ASAN
            // The header stays readable, because allocate needs its link to take the block off the
            // list.
            ASAN_POISON_MEMORY_REGION(payloadOf(h), bytesOf(h->sizeClass));  // a use after free still shows
#endif
            return;
        }
    }
    ::operator delete(h);
}

// The caller holds the mutex. Stops short of the count when the next block would pass
// kMaxKeptBytes.
void keepReadyLocked(uint32_t sizeClass, size_t count) {
    while (g_lists.keptCount[sizeClass] < count && g_lists.stats.keptBytes + bytesOf(sizeClass) <= kMaxKeptBytes) {
        auto* h = static_cast<Header*>(::operator new(kHeaderBytes + bytesOf(sizeClass)));
        h->sizeClass = sizeClass;
        h->next = g_lists.kept[sizeClass];
        g_lists.kept[sizeClass] = h;
        ++g_lists.keptCount[sizeClass];
        g_lists.stats.keptBytes += bytesOf(sizeClass);
        ++g_lists.stats.fromHeap;
#ifdef CUBEHOP_ASAN
        ASAN_POISON_MEMORY_REGION(payloadOf(h), bytesOf(sizeClass));
#endif
    }
}

// Returns a value so that initializing g_installed can run it.
bool install() {
    btAlignedAllocSetCustom(&allocate, &release);
    return true;
}

// Before main: Bullet has allocated nothing yet.
const bool g_installed = install();

}  // namespace

Stats stats() {
    std::lock_guard lock(g_lists.mutex);
    return g_lists.stats;
}

// What btAlignedAlloc asks the allocation function for, for an object at 16-byte alignment.
constexpr size_t alignedRequest(size_t bytes) { return bytes + sizeof(void*) + 15; }

void keepReady(const Ready* needs, size_t count) {
    std::array<size_t, kClassCount> wanted{};
    // Classes are picked from the padded size Bullet asks for: with 8-byte pointers, 200 bytes
    // become 223 and land in class 13, where 200 alone would fill class 12, a list those objects
    // never draw from.
    for (size_t i = 0; i < count; ++i)
        if (const uint32_t c = classOf(alignedRequest(needs[i].bytes)); c != kNotKept) wanted[c] += needs[i].count;
    std::lock_guard lock(g_lists.mutex);
    for (uint32_t c = 0; c < kClassCount; ++c)
        if (wanted[c] > 0) keepReadyLocked(c, wanted[c]);
}

size_t keptBlocks(size_t bytes) {
    const uint32_t c = classOf(alignedRequest(bytes));
    if (c == kNotKept) return 0;
    std::lock_guard lock(g_lists.mutex);
    return g_lists.keptCount[c];
}

bool installed() { return g_installed; }

}  // namespace platform::bullet_memory
