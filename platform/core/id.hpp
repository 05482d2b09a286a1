#pragma once
// Identity of scene objects and components: a slot index plus a generation.
// Index 0 is the null id. Generations come from one process-wide counter, so an id is
// never handed out twice, not even by a later engine instance.
#include <cstdint>
#include <functional>

namespace platform {

struct Id {
    uint32_t index = 0;
    uint32_t generation = 0;

    constexpr bool isNull() const { return index == 0; }
    constexpr explicit operator bool() const { return index != 0; }
    friend constexpr bool operator==(Id, Id) = default;
    friend constexpr auto operator<=>(Id a, Id b) {
        if (a.index != b.index) return a.index <=> b.index;
        return a.generation <=> b.generation;
    }
};

}  // namespace platform

template <>
struct std::hash<platform::Id> {
    size_t operator()(platform::Id id) const noexcept {
        return std::hash<uint64_t>{}((uint64_t(id.index) << 32) | id.generation);
    }
};
