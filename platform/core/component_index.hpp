#pragma once
// Components filed by their own (most derived) type, so that a look-up by type visits only
// the components that can match instead of casting every component of the scene. A look-up
// for a base type learns once which filed types derive from it. Removal leaves a hole that
// compact() (once per frame) closes when holes are a quarter of that type's list; members
// keep creation order.
#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/component.hpp"

namespace platform {

namespace detail {
uint32_t nextTypeKey();
// A small number per type, handed out on first use, so a look-up finds its query by index.
template <class T>
uint32_t typeKey() {
    static const uint32_t key = nextTypeKey();
    return key;
}
}  // namespace detail

class ComponentIndex {
public:
    ComponentIndex();
    ComponentIndex(const ComponentIndex&) = delete;
    ComponentIndex& operator=(const ComponentIndex&) = delete;

    // Files a component under typeid(c). It must be fully constructed.
    void add(Component& c);
    // Takes it out at once (its place stays empty until compact()).
    void remove(Component& c);
    // Closes the holes left by remove() in the lists where they have piled up.
    void compact();
    // Room for this many more components in a type's list (and for its removals' notes).
    void makeRoom(uint32_t bucket, size_t more);
    // Room for `count` look-ups of types not asked for yet (a type first looked up in play).
    void keepQueriesReady(size_t count);
    // How many components the type's list holds before it grows.
    size_t roomOf(uint32_t bucket) const { return bucket < buckets_.size() ? buckets_[bucket].members.capacity() : 0; }

    // Every filed component of type T or derived from it, in creation order, that passes
    // keep(c); appended to out.
    template <class T, class Keep>
    void collect(std::vector<T*>& out, Keep&& keep) {
        const std::vector<uint32_t>& matching = bucketsFor<T>();
        const size_t first = out.size();
        for (uint32_t b : matching)
            for (Component* c : buckets_[b].members)
                if (c && keep(*c)) out.push_back(static_cast<T*>(c));
        if (matching.size() > 1)
            std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                      [](const T* x, const T* y) { return serialOf(*x) < serialOf(*y); });
    }
    // The first (earliest made) filed component of type T or derived that passes keep(c).
    template <class T, class Keep>
    T* first(Keep&& keep) {
        Component* best = nullptr;
        for (uint32_t b : bucketsFor<T>())
            for (Component* c : buckets_[b].members)
                if (c && keep(*c)) {
                    if (!best || serialOf(*c) < serialOf(*best)) best = c;
                    break;
                }
        return static_cast<T*>(best);
    }

private:
    using Matcher = bool (*)(const Component&);
    enum class Match : uint8_t { Unknown, Yes, No };
    struct Bucket {
        std::vector<Component*> members;  // creation order, holes until compact()
        size_t live = 0;
        size_t unknown = 0;               // queries not yet tested against this type
        bool holes = false;
    };
    // A query keeps its answer per type, so that the first look-up for a type in play makes
    // one list of its own rather than growing one in every type's.
    struct Query {
        Matcher matches;
        std::vector<uint32_t> buckets;
        std::vector<Match> match;  // per bucket
    };

    static uint64_t serialOf(const Component& c) { return c.serial_; }
    template <class T>
    const std::vector<uint32_t>& bucketsFor() {
        const uint32_t key = detail::typeKey<T>();
        if (key < queryByKey_.size() && queryByKey_[key] != 0) return queries_[queryByKey_[key] - 1].buckets;
        return queries_[addQuery(key, &isA<T>)].buckets;
    }
    template <class T>
    static bool isA(const Component& c) {
        if constexpr (std::is_same_v<T, Component>)
            return true;
        else
            return dynamic_cast<const T*>(&c) != nullptr;
    }
    uint32_t addQuery(uint32_t key, Matcher matches);
    void test(uint32_t bucket, uint32_t query, const Component& sample);

    std::unordered_map<std::type_index, uint32_t> bucketByType_;
    std::vector<Bucket> buckets_;
    std::vector<uint32_t> queryByKey_;  // type key -> query index + 1 (0: none yet)
    std::vector<Query> queries_;
    std::vector<Query> readyQueries_;  // lists with room, taken by addQuery
    std::vector<uint32_t> withHoles_;
};

}  // namespace platform
