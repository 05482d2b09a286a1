#pragma once
// UiEvent: a list of listeners a UI element calls when something happens (a click, a new
// slider value). Listeners run in the order they were added.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    UiEvent() = default;
    // A copy gets listeners of its own (a listener may keep state between calls).
    UiEvent(const UiEvent& other) { copyListeners(other); }
    UiEvent& operator=(const UiEvent& other) {
        if (this != &other) copyListeners(other);
        return *this;
    }
    UiEvent(UiEvent&&) noexcept = default;
    UiEvent& operator=(UiEvent&&) noexcept = default;

    // Adding makes the room an invoke's snapshot needs, so that invoking allocates nothing.
    void addListener(Listener listener) {
        if (!listener) return;
        listeners_.push_back(std::make_shared<const Listener>(std::move(listener)));
        if (snapshot_.capacity() < listeners_.size()) snapshot_.reserve(listeners_.capacity());
    }
    void removeAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    // Calls every listener. Listeners added or removed by a listener take effect on the next
    // call. The listeners of this call are taken into the kept snapshot buffer; a call made
    // from inside a listener takes its own after them and gives them back when it is done.
    void invoke(Args... args) {
        if (listeners_.empty()) return;
        const size_t begin = snapshot_.size();
        snapshot_.insert(snapshot_.end(), listeners_.begin(), listeners_.end());
        const size_t end = snapshot_.size();
        struct Release {
            std::vector<std::shared_ptr<const Listener>>& snapshot;
            size_t begin;
            ~Release() { snapshot.resize(begin); }
        } release{snapshot_, begin};
        for (size_t i = begin; i < end; ++i) {
            // Held by this call: the buffer may move under a nested call, and the listener may
            // be removed from the event while it runs.
            const std::shared_ptr<const Listener> listener = snapshot_[i];
            (*listener)(args...);
        }
    }

private:
    void copyListeners(const UiEvent& other) {
        listeners_.clear();
        listeners_.reserve(other.listeners_.size());
        for (const auto& l : other.listeners_) listeners_.push_back(std::make_shared<const Listener>(*l));
        snapshot_.clear();
        snapshot_.reserve(listeners_.capacity());
    }

    std::vector<std::shared_ptr<const Listener>> listeners_;
    std::vector<std::shared_ptr<const Listener>> snapshot_;
};

}  // namespace platform
