#include "platform/core/component_index.hpp"

#include <atomic>

namespace platform {

uint32_t detail::nextTypeKey() {
    static std::atomic<uint32_t> next{0};
    return next.fetch_add(1);
}

namespace {
// Room made ahead for look-up types and for the types each one answers for, so that types
// registered and queries made later rarely grow the lists.
constexpr size_t kQueriesAhead = 64;
constexpr size_t kTypesAhead = 64;
constexpr size_t kBucketsPerQuery = 4;  // most look-ups answer for a type or two
}  // namespace

ComponentIndex::ComponentIndex() {
    queries_.reserve(kQueriesAhead);
    queryByKey_.reserve(kQueriesAhead * 4);
}

void ComponentIndex::add(Component& c) {
    const std::type_index type(typeid(c));
    auto [it, inserted] = bucketByType_.try_emplace(type, static_cast<uint32_t>(buckets_.size()));
    const uint32_t b = it->second;
    if (inserted) {
        buckets_.emplace_back();
        for (Query& q : queries_) q.match.push_back(Match::Unknown);
        buckets_[b].unknown = queries_.size();
    }
    Bucket& bucket = buckets_[b];
    c.typeBucket_ = b;
    c.typeSlot_ = static_cast<uint32_t>(bucket.members.size());
    bucket.members.push_back(&c);
    ++bucket.live;
    if (bucket.unknown > 0)
        for (uint32_t q = 0; q < queries_.size(); ++q)
            if (queries_[q].match[b] == Match::Unknown) test(b, q, c);
}

void ComponentIndex::remove(Component& c) {
    if (c.typeBucket_ >= buckets_.size()) return;
    Bucket& bucket = buckets_[c.typeBucket_];
    if (c.typeSlot_ >= bucket.members.size() || bucket.members[c.typeSlot_] != &c) return;
    bucket.members[c.typeSlot_] = nullptr;
    --bucket.live;
    if (!bucket.holes) {
        bucket.holes = true;
        withHoles_.push_back(c.typeBucket_);
    }
}

void ComponentIndex::makeRoom(uint32_t bucket, size_t more) {
    if (bucket >= buckets_.size()) return;
    // A list is closed up once a quarter of it is holes, so it can reach 4/3 of what is filed.
    Bucket& b = buckets_[bucket];
    b.members.reserve((b.live + more) * 4 / 3 + 1);
    withHoles_.reserve(buckets_.size());
}

void ComponentIndex::compact() {
    size_t waiting = 0;
    for (uint32_t b : withHoles_) {
        Bucket& bucket = buckets_[b];
        // Like the engine's lists, a type's list is closed up once a quarter of it is holes.
        if ((bucket.members.size() - bucket.live) * 4 < bucket.members.size()) {
            withHoles_[waiting++] = b;
            continue;
        }
        uint32_t kept = 0;
        for (Component* c : bucket.members)
            if (c) {
                c->typeSlot_ = kept;
                bucket.members[kept++] = c;
            }
        bucket.members.resize(kept);
        bucket.holes = false;
    }
    withHoles_.resize(waiting);
}

void ComponentIndex::keepQueriesReady(size_t count) {
    if (queries_.capacity() < queries_.size() + count) queries_.reserve(queries_.size() + count);
    readyQueries_.reserve(count);
    for (Query& q : readyQueries_) q.match.reserve(buckets_.size() + kTypesAhead);
    while (readyQueries_.size() < count) {
        Query& q = readyQueries_.emplace_back();
        q.buckets.reserve(kBucketsPerQuery);
        q.match.reserve(buckets_.size() + kTypesAhead);
    }
}

uint32_t ComponentIndex::addQuery(uint32_t key, Matcher matches) {
    const auto q = static_cast<uint32_t>(queries_.size());
    if (queryByKey_.size() <= key) queryByKey_.resize(key + 1, 0);
    queryByKey_[key] = q + 1;
    if (!readyQueries_.empty()) {
        queries_.push_back(std::move(readyQueries_.back()));
        readyQueries_.pop_back();
        queries_[q].matches = matches;
    } else {
        queries_.push_back(Query{matches, {}, {}});
        queries_[q].buckets.reserve(kBucketsPerQuery);
        queries_[q].match.reserve(buckets_.size() + kTypesAhead);
    }
    queries_[q].match.assign(buckets_.size(), Match::Unknown);
    for (uint32_t b = 0; b < buckets_.size(); ++b) {
        Bucket& bucket = buckets_[b];
        ++bucket.unknown;
        // A type is tested on one of its members; one with none left waits for the next.
        for (Component* c : bucket.members)
            if (c) {
                test(b, q, *c);
                break;
            }
    }
    return q;
}

void ComponentIndex::test(uint32_t bucket, uint32_t query, const Component& sample) {
    Bucket& b = buckets_[bucket];
    const bool yes = queries_[query].matches(sample);
    queries_[query].match[bucket] = yes ? Match::Yes : Match::No;
    --b.unknown;
    if (yes) queries_[query].buckets.push_back(bucket);
}

}  // namespace platform
