/*
 * Recycles destroyed objects and components: keep files an object under its shape or, stripped of
 * components, in the plain list, and the take methods hand them out again. takeShaped looks for an
 * exact match, while takeAny accepts whatever can be spared. objects_ equals shapedCount_ plus the
 * length of the plain list, so a path that moves a shaped object has to adjust both counters. Room
 * in the lists is reserved while objects are being made, so that keeping them later need not
 * allocate.
 */
#include "platform/core/spare_pool.hpp"

#include <algorithm>

#include "platform/core/game_object.hpp"

namespace platform {

namespace {
constexpr uint64_t kFnvOffset = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;
// Feeds all eight bytes of v into the hash, lowest first, so small values such as counts still
// pass through eight rounds.
void mix(uint64_t& h, uint64_t v) {
    for (int i = 0; i < 8; ++i, v >>= 8) h = (h ^ (v & 0xff)) * kFnvPrime;
}
}  // namespace

uint64_t SparePool::shapeOf(const GameObject& source, bool root) {
    uint64_t h = kFnvOffset;
    for (const char c : source.name_) h = (h ^ static_cast<unsigned char>(c)) * kFnvPrime;
    mix(h, root ? 1 : 2);
    // Types are mixed in list order, so the same components in another order give another shape.
    // Destroyed ones are left out here, as are children queued for destruction below.
    for (const auto& c : source.components_)
        if (!c->destroyed_) mix(h, c->typeBucket_);
    uint64_t children = 0;
    for (const auto& ch : source.transform_.children())
        if (const GameObject* g = ch.get(); g && !g->destroyQueued_) ++children;
    mix(h, children);
    return h ? h : 1;  // 0 marks an object kept with no shape
}

GameObject* SparePool::takeShaped(uint64_t shape) {
    auto it = shaped_.try_emplace(shape).first;
    Shaped& s = it->second;
    ++s.copied;
    if (s.kept.empty()) {
        // The caller makes one more object of the shape, which allocates anyway: room is made
        // now for keeping every one, so that destroying them later allocates nothing.
        ++s.objects;
        // Doubling keeps reservations rare: the first miss asks for room for 4, and a fifth object
        // of the shape raises that to 10.
        if (s.kept.capacity() < s.objects) s.kept.reserve(std::max<size_t>(2 * s.objects, 4));
        return nullptr;
    }
    GameObject* g = s.kept.back();
    s.kept.pop_back();
    --shapedCount_;
    --objects_;
    return g;
}

GameObject* SparePool::takeAny() {
    GameObject* g = nullptr;
    if (!plain_.empty()) {
        g = plain_.back();
        plain_.pop_back();
    } else if (shapedCount_ > 0) {
        for (auto& entry : shaped_) {
            Shaped& s = entry.second;
            // The shape's reserve is passed over: with 8 kept and ready at 5, three can be taken
            // from here. The result can therefore be null although shapedCount_ is above zero.
            if (s.kept.size() <= s.ready) continue;
            g = s.kept.back();
            s.kept.pop_back();
            --shapedCount_;
            // The object no longer counts toward this shape's room. takeShaped leaves the count
            // alone, because its object goes on as one of the shape.
            --s.objects;
            stripComponents(*g);
            break;
        }
    }
    if (g) --objects_;
    return g;
}

void SparePool::noteMadePlain() {
    plainMade_ = std::min(plainMade_ + 1, kMaxObjects);
    if (plain_.capacity() < plainMade_) plain_.reserve(std::min(std::max<size_t>(2 * plainMade_, 16), kMaxObjects));
}

SparePool::Typed& SparePool::typed(uint32_t bucket) {
    // Growing the list can move its entries, so a Typed reference must not be held across a call
    // for a higher bucket.
    if (typed_.size() <= bucket) typed_.resize(bucket + 1);
    return typed_[bucket];
}

std::unique_ptr<Component> SparePool::takeComponent(uint32_t bucket) {
    Typed& t = typed(bucket);
    ++t.copied;
    if (t.kept.empty()) return nullptr;
    std::unique_ptr<Component> c = std::move(t.kept.back());
    t.kept.pop_back();
    return c;
}

void SparePool::noteCopied(uint32_t bucket) { ++typed(bucket).copied; }

void SparePool::keepComponent(std::unique_ptr<Component> c) {
    const uint32_t bucket = c->typeBucket_;
    if (bucket == UINT32_MAX || bucket >= typed_.size() || !c->reusesStorage()) return;
    // The limit is the present capacity, not just kMaxPerType, so push_back never reallocates. A
    // component turned away here is destroyed when c goes out of scope.
    if (Typed& t = typed_[bucket]; t.kept.size() < std::min(t.kept.capacity(), kMaxPerType))
        t.kept.push_back(std::move(c));
}

void SparePool::growRoomForType(uint32_t bucket, size_t room) {
    typed(bucket).kept.reserve(std::min(room, kMaxPerType));
}

void SparePool::stripComponents(GameObject& object) {
    for (auto& c : object.components_) keepComponent(std::move(c));
    object.components_.clear();
}

void SparePool::keep(GameObject* object) {
    if (object->spareShape_ != 0) {
        Shaped& s = shaped_[object->spareShape_];
        if (objects_ < kMaxObjects) {
            s.kept.push_back(object);
            s.objects = std::max(s.objects, s.kept.size());  // one made for the pool itself
            ++shapedCount_;
            ++objects_;
            return;
        }
        // The pool is full, so the object leaves its shape's count before being stripped and
        // deleted below.
        if (s.objects > 0) --s.objects;
    }
    stripComponents(*object);
    if (objects_ >= kMaxObjects || plain_.size() == plain_.capacity()) {
        delete object;
        return;
    }
    plain_.push_back(object);
    ++objects_;
}

void SparePool::setReady(uint64_t shape, size_t count) { shaped_[shape].ready = count; }

void SparePool::clearReady() {
    for (auto& entry : shaped_) entry.second.ready = 0;
}

void SparePool::trim() {
    for (auto& entry : shaped_) {
        Shaped& s = entry.second;
        // A shape copied 40 times with 100 spares keeps 40; one copied 3 times keeps up to 16.
        // Resetting copied afterwards starts the count for the next scene.
        const size_t keep = std::max(s.copied, kMinPerShape);
        while (s.kept.size() > keep) {
            delete s.kept.back();  // its components go with it
            s.kept.pop_back();
            --shapedCount_;
            --s.objects;
            --objects_;
        }
        s.copied = 0;
    }
    for (Typed& t : typed_) {
        const size_t keep = std::max(t.copied, kMinPerType);
        if (t.kept.size() > keep) t.kept.resize(keep);
        t.copied = 0;
    }
}

void SparePool::clear() {
    for (auto& entry : shaped_)
        for (GameObject* g : entry.second.kept) delete g;
    shaped_.clear();
    shapedCount_ = 0;
    for (GameObject* g : plain_) delete g;
    plain_.clear();
    plainMade_ = 0;
    typed_.clear();
    objects_ = 0;
}

}  // namespace platform
