#pragma once
// The build list of named scenes. Each scene is a builder function that creates its
// objects. Loading is deferred to the end of the current frame: every object that is not
// kept across loads is destroyed, the builder runs, and listeners hear of the change.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Engine;

class SceneManager {
public:
    using Builder = std::function<void(Engine&)>;
    using ChangedListener = std::function<void(const std::string& previous, const std::string& next)>;

    explicit SceneManager(Engine& engine) : engine_(engine) {}

    // Appends a scene to the build list; its build position is its index.
    void add(std::string name, Builder builder);
    int count() const { return static_cast<int>(scenes_.size()); }
    int indexOf(std::string_view name) const;  // -1 when absent
    const std::string& nameAt(int index) const;

    // Loads at the end of this frame. An unknown name or position logs an error and does nothing.
    void load(std::string_view name);
    void load(int buildIndex);
    // Loads at once (start-up, tests).
    void loadNow(std::string_view name);
    void loadNow(int buildIndex);

    int activeIndex() const { return active_; }
    const std::string& activeName() const;
    int loadCount() const { return loads_; }
    bool loadPending() const { return pending_ >= 0; }

    // Told after each load, with the previous and the new scene's names.
    void addActiveSceneChangedListener(ChangedListener l) { listeners_.push_back(std::move(l)); }

private:
    void doLoad(int index);
    Engine& engine_;
    struct Entry {
        std::string name;
        Builder builder;
    };
    std::vector<Entry> scenes_;
    std::vector<ChangedListener> listeners_;
    int active_ = -1;
    int pending_ = -1;
    int loads_ = 0;
};

}  // namespace platform
