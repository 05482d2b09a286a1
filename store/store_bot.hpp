#pragma once
// StoreBot: a thrifty shopper for the cannon store, pressing the store's own cards the way a
// player would. While the store is open it buys the cheapest cannon it does not own and can
// pay for, waiting for the counter to finish between purchases; when nothing more is
// affordable it equips the dearest cannon it owns and presses the back button. It reads the
// records and the cards; it never writes a record itself.
#include <functional>
#include <string>

namespace platform {
class Engine;
}

namespace store {

struct StoreBotConfig {
    int framesBetweenPresses = 10;
    std::string backButton = "Back";  // name of the button that leaves the store
};

class StoreBot {
public:
    explicit StoreBot(StoreBotConfig config = {}) : config_(std::move(config)) {}

    // One line per press: "bought Buyable_N for P coins, C left", "equipped N", "left the store".
    std::function<void(const std::string&)> onEvent;

    // Looks at the store (when one is open) and presses at most one button.
    void beforeFrame(platform::Engine& engine);
    // The bot pressed the back button.
    bool done() const { return done_; }
    int bought() const { return bought_; }

private:
    void say(const std::string& line) const {
        if (onEvent) onEvent(line);
    }
    StoreBotConfig config_;
    int wait_ = 0;
    int bought_ = 0;
    bool done_ = false;
};

}  // namespace store
