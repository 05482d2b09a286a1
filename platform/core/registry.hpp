#pragma once
// Slot table that turns ids into live objects. One registry is current per engine;
// weak handles resolve through it and read as missing once their slot was freed.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/object.hpp"

namespace platform {

class Registry {
public:
    Registry();
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // Gives the object a fresh id and makes it resolvable.
    Id add(Object& object);
    // Reserves an id that resolves to nothing until bind() is called (used while copying trees).
    Id reserve();
    void bind(Id reserved, Object& object);
    // Room for `more` ids beyond those in use, so that handing them out allocates nothing.
    void makeRoom(size_t more);
    // How many slots the registry holds before it grows: every id handed out until then has
    // a smaller index.
    size_t slotRoom() const { return slots_.capacity(); }
    // Frees the slot: every handle to this id reads as missing from now on.
    void remove(Id id);
    Object* resolve(Id id) const {
        if (id.index == 0 || id.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }

    // The registry weak handles resolve through; set by the engine. Inline: every handle read asks.
    static Registry* current() { return current_; }
    static void setCurrent(Registry* r) { current_ = r; }

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 0;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    static inline Registry* current_ = nullptr;
};

// Pairs of (original id, copy id), sorted by the original id.
using CloneMap = std::vector<std::pair<Id, Id>>;

// While alive, copied handles whose target is a key of the map are redirected to the mapped
// id. Instantiation sets it up so that references inside a copied tree point into the copy.
class CloneScope {
public:
    explicit CloneScope(const CloneMap& map);
    ~CloneScope();
    CloneScope(const CloneScope&) = delete;
    CloneScope& operator=(const CloneScope&) = delete;
    static Id remap(Id id);

private:
    const CloneMap* previous_;
};

}  // namespace platform
