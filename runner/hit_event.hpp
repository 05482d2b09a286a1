#pragma once
// A no-argument event with keyed subscriptions: subscribing again under the same key
// replaces the earlier handler instead of adding a second one. The event is made with room for
// the few subscribers a course has (its manager, a run's director), so that subscribing in
// play grows nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace runner {

class HitEvent {
public:
    static constexpr size_t kRoom = 4;

    HitEvent() { handlers_.reserve(kRoom); }
    HitEvent(const HitEvent& other) {
        handlers_.reserve(std::max(kRoom, other.handlers_.size()));
        handlers_ = other.handlers_;
    }
    HitEvent& operator=(const HitEvent& other) = default;
    HitEvent(HitEvent&&) noexcept = default;
    HitEvent& operator=(HitEvent&&) noexcept = default;

    void subscribe(uint64_t key, std::function<void()> handler) {
        for (auto& [k, h] : handlers_)
            if (k == key) {
                h = std::move(handler);
                return;
            }
        handlers_.emplace_back(key, std::move(handler));
    }
    bool subscribed(uint64_t key) const {
        for (auto& entry : handlers_)
            if (entry.first == key) return true;
        return false;
    }
    bool hasSubscribers() const { return !handlers_.empty(); }
    size_t subscriberCount() const { return handlers_.size(); }
    // Calls every handler in subscription order.
    void raise() const {
        for (size_t i = 0; i < handlers_.size(); ++i)
            if (handlers_[i].second) handlers_[i].second();
    }

private:
    std::vector<std::pair<uint64_t, std::function<void()>>> handlers_;
};

}  // namespace runner
