/*
 * Keeps the list of scene builders and switches between them, either at once or through a callback
 * at the end of the frame. Both routes check the position first and end in doLoad, which clears
 * the old objects, builds the new scene and then tells the listeners. A single pending position
 * links a deferred request to its callback.
 */
#include "platform/core/scenes.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

namespace platform {

void SceneManager::add(std::string name, Builder builder) {
    scenes_.push_back({std::move(name), std::move(builder)});
}

int SceneManager::indexOf(std::string_view name) const {
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return static_cast<int>(i);
    return -1;
}

const std::string& SceneManager::nameAt(int index) const {
    // Static, so the returned reference stays valid after the call.
    static const std::string none;
    if (index < 0 || index >= count()) return none;
    return scenes_[index].name;
}

const std::string& SceneManager::activeName() const { return nameAt(active_); }

void SceneManager::load(std::string_view name) {
    int i = indexOf(name);
    if (i < 0) {
        logError("Scene '" + std::string(name) + "' is not in the build list");
        return;
    }
    load(i);
}

void SceneManager::load(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= count()) {
        logError("Scene build position " + std::to_string(buildIndex) + " is not in the build list");
        return;
    }
    // One callback serves all requests of a frame and the last wins: load(2) then load(5) loads
    // only 5.
    bool scheduled = pending_ >= 0;
    pending_ = buildIndex;
    if (!scheduled) {
        engine_.atEndOfFrame([this] {
            int target = pending_;
            // Cleared before loading, so a load requested by the builder or a listener schedules a
            // callback of its own.
            pending_ = -1;
            if (target >= 0) doLoad(target);
        });
    }
}

void SceneManager::loadNow(std::string_view name) {
    int i = indexOf(name);
    if (i < 0) {
        logError("Scene '" + std::string(name) + "' is not in the build list");
        return;
    }
    doLoad(i);
}

void SceneManager::loadNow(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= count()) {
        logError("Scene build position " + std::to_string(buildIndex) + " is not in the build list");
        return;
    }
    doLoad(buildIndex);
}

void SceneManager::doLoad(int index) {
    std::string previous = activeName();
    engine_.unloadSceneObjectsNow();
    // Set before the builder runs, so the builder already sees the new scene as active.
    active_ = index;
    ++loads_;
    scenes_[index].builder(engine_);
    engine_.prepareTemplateSpares();
    // Iterates over a copy, since a listener may add another; the newcomer first hears of the next
    // load.
    auto listeners = listeners_;
    for (auto& l : listeners) l(previous, scenes_[index].name);
}

}  // namespace platform
