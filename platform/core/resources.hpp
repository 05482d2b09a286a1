#pragma once
// Templates stored under resource folder paths ("Prefabs/Blocks/Hazards/Saw").
// A template is built once on first use and kept across scene loads.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.hpp"

namespace platform {

class Engine;
class GameObject;

class Resources {
public:
    using Builder = std::function<void(GameObject& root)>;
    explicit Resources(Engine& engine) : engine_(engine) {}

    // Registers a template under a full path; the last path element is its name.
    void add(std::string path, Builder builder);
    // The template at exactly this path, or nullptr (with an error line) when absent.
    GameObject* load(std::string_view path);
    // Every template directly or indirectly under the folder, ordered by path.
    std::vector<GameObject*> loadAll(std::string_view folder);

private:
    GameObject* materialize(const std::string& path);
    Engine& engine_;
    struct Entry {
        Builder builder;
        Ref<GameObject> built;
    };
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace platform
