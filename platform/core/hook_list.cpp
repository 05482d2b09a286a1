/*
 * Keeps an engine hook's components in creation order while letting them come and go during a
 * walk. join() queues and leave() nulls a place, so entries_ changes size or order only in
 * prepare(), which merges both. Each component stores its state and slot per hook, which makes
 * leaving a direct index.
 */
#include "platform/core/hook_list.hpp"

#include <algorithm>

#include "platform/core/component.hpp"

namespace platform {

void HookList::join(Component& c) {
    const uint8_t h = index();
    // A queued or listed component is turned away here, so none appears twice.
    if (c.lacksHook(hook_) || c.hookState_[h] != Component::kHookOut) return;
    c.hookState_[h] = Component::kHookJoining;
    c.hookSlot_[h] = static_cast<uint32_t>(joiners_.size());
    joiners_.push_back(&c);
}

void HookList::leave(Component& c) {
    const uint8_t h = index();
    switch (c.hookState_[h]) {
        case Component::kHookOut: return;
        // Not counted in holes_: a non-empty joiners_ already makes prepare() do its work.
        case Component::kHookJoining: joiners_[c.hookSlot_[h]] = nullptr; break;
        default:
            entries_[c.hookSlot_[h]] = nullptr;
            ++holes_;
            break;
    }
    c.hookState_[h] = Component::kHookOut;
}

void HookList::makeRoom(size_t listed) {
    // prepare() swaps the list with its scratch, so both need the room; the joiners of one
    // frame are at most all of them.
    entries_.reserve(listed);
    merged_.reserve(listed);
    joiners_.reserve(listed);
}

const std::vector<Component*>& HookList::prepare() {
    if (joiners_.empty() && holes_ == 0) return entries_;
    const uint8_t h = index();
    joiners_.erase(std::remove(joiners_.begin(), joiners_.end(), nullptr), joiners_.end());
    auto bySerial = [](const Component* x, const Component* y) { return x->serial_ < y->serial_; };
    // Components that joined in creation order skip the sort.
    if (!std::is_sorted(joiners_.begin(), joiners_.end(), bySerial))
        std::sort(joiners_.begin(), joiners_.end(), bySerial);
    merged_.clear();
    size_t j = 0;
    auto take = [&](Component* c) {
        c->hookState_[h] = Component::kHookListed;
        c->hookSlot_[h] = static_cast<uint32_t>(merged_.size());
        merged_.push_back(c);
    };
    // With serials 2, null, 7 listed and 5, 9 joining, merged_ becomes 2, 5, 7, 9 and their slots
    // 0 to 3.
    for (Component* c : entries_) {
        if (!c) continue;
        while (j < joiners_.size() && joiners_[j]->serial_ < c->serial_) take(joiners_[j++]);
        take(c);
    }
    while (j < joiners_.size()) take(joiners_[j++]);
    entries_.swap(merged_);
    joiners_.clear();
    holes_ = 0;
    return entries_;
}

}  // namespace platform
