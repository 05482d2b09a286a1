#pragma once
// UiEvent: a list of listeners a UI element calls when something happens (a click, a new
// slider value). Listeners run in the order they were added.
#include <functional>
#include <utility>
#include <vector>

namespace platform {

template <class... Args>
class UiEvent {
public:
    void addListener(std::function<void(Args...)> listener) {
        if (listener) listeners_.push_back(std::move(listener));
    }
    void removeAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    // Calls every listener. Listeners added or removed by a listener take effect on the next call.
    void invoke(Args... args) {
        if (listeners_.empty()) return;
        std::vector<std::function<void(Args...)>> snapshot = listeners_;
        for (auto& listener : snapshot) listener(args...);
    }

private:
    std::vector<std::function<void(Args...)>> listeners_;
};

}  // namespace platform
