#pragma once
// A class-wide event of the retention kit: listeners are added and never removed, and every
// invocation calls all of them in the order they were added.
#include <functional>
#include <utility>
#include <vector>

namespace retention {

template <class... Args>
class KitEvent {
public:
    using Listener = std::function<void(Args...)>;

    void add(Listener l) {
        if (l) listeners_.push_back(std::move(l));
    }
    bool empty() const { return listeners_.empty(); }
    size_t size() const { return listeners_.size(); }
    // Listeners added by a listener wait for the next invocation.
    void invoke(Args... args) {
        if (listeners_.empty()) return;
        auto snapshot = listeners_;
        for (auto& l : snapshot) l(args...);
    }
    void clear() { listeners_.clear(); }

private:
    std::vector<Listener> listeners_;
};

}  // namespace retention
