/*
 * Maps paths to builders and turns an entry into a template object on first request, with single
 * and folder lookups sharing one cached build step.
 */
#include "platform/core/resources.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

namespace platform {

void Resources::add(std::string path, Builder builder) {
    // Adding a path again replaces its builder and clears the handle, so the next request builds
    // anew.
    entries_[std::move(path)] = Entry{std::move(builder), {}};
}

GameObject* Resources::materialize(const std::string& path) {
    auto it = entries_.find(path);
    if (it == entries_.end()) return nullptr;
    if (GameObject* g = it->second.built.get()) return g;
    // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
    std::string name = path.substr(path.find_last_of('/') + 1);
    GameObject& root = engine_.createTemplate(name);
    engine_.dontDestroyOnLoad(root);
    it->second.builder(root);
    it->second.built = Ref<GameObject>(root);
    engine_.prepareSpares(root);
    return &root;
}

GameObject* Resources::load(std::string_view path) {
    GameObject* g = materialize(std::string(path));
    if (!g) logError("No resource at '" + std::string(path) + "'");
    return g;
}

std::vector<GameObject*> Resources::loadAll(std::string_view folder) {
    std::string prefix(folder);
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    // The closing slash keeps "Prefabs/Blocks" from matching "Prefabs/BlocksOld/Saw".
    prefix += '/';
    std::vector<GameObject*> out;
    for (auto it = entries_.lower_bound(prefix); it != entries_.end(); ++it) {
        if (it->first.compare(0, prefix.size(), prefix) != 0) break;
        if (GameObject* g = materialize(it->first)) out.push_back(g);
    }
    return out;
}

}  // namespace platform
