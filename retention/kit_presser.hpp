#pragma once
// Headless play of the kit's example scene: presses named example buttons one per frame and
// prints the kit's events (currency changes, purchases, rewards, challenge progress, unlocks,
// level changes) as lines of text.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

namespace retention {

struct KitPress {
    std::string name;
    std::vector<std::string> args;  // the ":"-separated words after the name
};

// "AddXp:350" -> {AddXp, {350}}; nothing (with a reason naming the bad word) for an unknown
// name, a missing or extra argument, an empty word or a number that is not a whole number.
std::optional<KitPress> parseKitPress(const std::string& text, std::string& error);
// The names parseKitPress accepts, for usage messages.
std::string kitPressNames();

class KitPresser {
public:
    using Sink = std::function<void(const std::string&)>;
    explicit KitPresser(Sink sink) : sink_(std::move(sink)) {}

    // Registers the event listeners on every running service (call once the kit has started).
    void listen();
    // Presses one button of the example scene; false when the scene lacks what it needs.
    bool press(platform::Engine& engine, const KitPress& p);
    // What the example scene's "New day" does (it lives with the scene, not with the kit).
    std::function<bool()> onNewDay;

private:
    void print(const std::string& line) { if (sink_) sink_(line); }
    Sink sink_;
    std::map<std::string, int> shown_;  // currency quantities printed last
};

}  // namespace retention
