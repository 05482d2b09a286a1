#pragma once
// Components filed by their own (most derived) type, so that a look-up by type visits only
// the components that can match instead of casting every component of the scene. A look-up
// for a base type learns once which filed types derive from it. Removal leaves a hole that
// compact() closes (once per frame); members keep creation order.
#include <algorithm>
#include <cstdint>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/component.hpp"

namespace platform {

class ComponentIndex {
public:
    ComponentIndex() = default;
    ComponentIndex(const ComponentIndex&) = delete;
    ComponentIndex& operator=(const ComponentIndex&) = delete;

    // Files a component under typeid(c). It must be fully constructed.
    void add(Component& c);
    // Takes it out at once (its place stays empty until compact()).
    void remove(Component& c);
    // Closes the holes left by remove().
    void compact();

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
        std::vector<Match> match;         // per query
        bool holes = false;
    };
    struct Query {
        Matcher matches;
        std::vector<uint32_t> buckets;
    };

    static uint64_t serialOf(const Component& c) { return c.serial_; }
    template <class T>
    const std::vector<uint32_t>& bucketsFor() {
        return queries_[queryFor(typeid(T), [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; })]
            .buckets;
    }
    uint32_t queryFor(std::type_index type, Matcher matches);
    void test(uint32_t bucket, uint32_t query, const Component& sample);

    std::unordered_map<std::type_index, uint32_t> bucketByType_;
    std::vector<Bucket> buckets_;
    std::unordered_map<std::type_index, uint32_t> queryByType_;
    std::vector<Query> queries_;
    std::vector<uint32_t> withHoles_;
};

}  // namespace platform
