/*
 * Issues ids made of a slot index and a generation, and ties them to objects until the slot is
 * freed. An id is reserved and then bound, either at once by add or later by the caller. Clone
 * scopes work apart from the slots: the innermost one supplies the map that redirects copied ids.
 */
#include "platform/core/registry.hpp"

#include <algorithm>
#include <atomic>

namespace platform {
namespace {
std::atomic<uint32_t> g_nextGeneration{1};
const CloneMap* g_cloneMap = nullptr;
}  // namespace

// Slot 0 is a placeholder that is never handed out, so index 0 can stand for no object.
Registry::Registry() { slots_.resize(1); }
Registry::~Registry() {
    if (current_ == this) current_ = nullptr;
}

Id Registry::reserve() {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
        // Every slot may be freed at once: the free list is given room as the slots grow,
        // so that freeing never allocates.
        if (free_.capacity() < slots_.capacity()) free_.reserve(slots_.capacity());
    }
    uint32_t gen = g_nextGeneration.fetch_add(1);
    slots_[index] = Slot{nullptr, gen};
    return Id{index, gen};
}

void Registry::makeRoom(size_t more) {
    const size_t inUse = slots_.size() - free_.size();
    // Free slots count as room: with 10 slots, 3 of them free, and 5 more wanted, 7 + 5 = 12
    // suffices.
    if (slots_.capacity() < inUse + more) slots_.reserve(inUse + more);
    if (free_.capacity() < slots_.capacity()) free_.reserve(slots_.capacity());
}

void Registry::bind(Id reserved, Object& object) {
    if (reserved.index == 0 || reserved.index >= slots_.size()) return;
    Slot& s = slots_[reserved.index];
    if (s.generation != reserved.generation) return;
    s.object = &object;
    object.id_ = reserved;
}

Id Registry::add(Object& object) {
    Id id = reserve();
    bind(id, object);
    return id;
}

void Registry::remove(Id id) {
    if (id.index == 0 || id.index >= slots_.size()) return;
    Slot& s = slots_[id.index];
    // A repeated remove stops here, so an index cannot enter the free list twice.
    if (s.generation != id.generation) return;
    s.object = nullptr;
    s.generation = 0;
    free_.push_back(id.index);
}


// Only the map's address is kept, so the map must outlive the scope.
CloneScope::CloneScope(const CloneMap& map) : previous_(g_cloneMap) { g_cloneMap = &map; }
CloneScope::~CloneScope() { g_cloneMap = previous_; }
Id CloneScope::remap(Id id) {
    if (!g_cloneMap || id.isNull()) return id;
    auto it = std::lower_bound(g_cloneMap->begin(), g_cloneMap->end(), id,
                               [](const std::pair<Id, Id>& entry, Id key) { return entry.first < key; });
    return it == g_cloneMap->end() || it->first != id ? id : it->second;
}

}  // namespace platform
