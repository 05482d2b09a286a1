// Benchmark entry point with a counting allocator, so benchmarks can report
// the heap allocations made per frame.
//
// With CUBEHOP_ALLOC_TRACE set, each allocation's call stack is kept in a ring, and
// bench::traceAllocations prints the stacks of the allocations a benchmark counted as play,
// as offsets into this binary (`addr2line -f -C -i -e benchmarks OFFSET...` names them) or
// by name where a frame is in a shared library.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "bench/alloc_counter.hpp"

namespace {
std::atomic<uint64_t> g_allocations{0};

constexpr int kTraceDepth = 24;
constexpr uint64_t kTraceRing = 1 << 14;
struct Stack {
    uint64_t index = 0;
    int depth = 0;
    std::array<void*, kTraceDepth> frames{};
};
Stack* g_ring = nullptr;
bool g_tracing = false;
thread_local bool t_inTrace = false;

void record(uint64_t index) {
    if (!g_tracing || t_inTrace) return;
    t_inTrace = true;
    Stack& s = g_ring[index % kTraceRing];
    s.index = index;
    s.depth = backtrace(s.frames.data(), kTraceDepth);
    t_inTrace = false;
}

void* counted(std::size_t n) {
    const uint64_t index = g_allocations.fetch_add(1, std::memory_order_relaxed);
    record(index);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

uintptr_t binaryBase() {
    uintptr_t base = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            *static_cast<uintptr_t*>(out) = info->dlpi_addr;
            return 1;  // the first entry is the executable
        },
        &base);
    return base;
}

const bool g_traceSetUp = [] {
    if (!std::getenv("CUBEHOP_ALLOC_TRACE")) return false;
    g_ring = static_cast<Stack*>(std::calloc(kTraceRing, sizeof(Stack)));
    void* warm[2];
    backtrace(warm, 2);  // loads the unwinder before any counted allocation
    g_tracing = g_ring != nullptr;
    return g_tracing;
}();
}  // namespace

uint64_t bench::allocationCount() { return g_allocations.load(std::memory_order_relaxed); }

void bench::traceAllocations(const char* where, uint64_t from, uint64_t to) {
    if (!g_traceSetUp) return;
    t_inTrace = true;
    const uintptr_t base = binaryBase();
    for (uint64_t i = from; i < to; ++i) {
        const Stack& s = g_ring[i % kTraceRing];
        if (s.index != i) continue;
        std::fprintf(stderr, "alloc-trace %s #%llu:", where, static_cast<unsigned long long>(i));
        for (int f = 1; f < s.depth; ++f) {
            // Frames in shared libraries are named by the dynamic linker; this binary's by offset.
            Dl_info info;
            if (dladdr(s.frames[f], &info) && info.dli_sname && info.dli_fbase != reinterpret_cast<void*>(base))
                std::fprintf(stderr, " %s", info.dli_sname);
            else
                std::fprintf(stderr, " 0x%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(s.frames[f]) - base));
        }
        std::fprintf(stderr, "\n");
    }
    std::fprintf(stderr, "alloc-trace-end %s\n", where);
    t_inTrace = false;
}

void* operator new(std::size_t n) { return counted(n); }
void* operator new[](std::size_t n) { return counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
