#pragma once
// Small look-ups the kit's panels use on their scene objects.
#include <string>
#include <string_view>

#include "platform/core/game_object.hpp"

namespace retention::UI {

// The direct child with this name, or nullptr.
inline platform::GameObject* childNamed(const platform::GameObject& parent, std::string_view name) {
    for (auto& ch : parent.transform().children())
        if (platform::GameObject* g = ch.get(); g && g->name() == name) return g;
    return nullptr;
}

// The child at this position, or nullptr.
inline platform::GameObject* childAt(const platform::GameObject& parent, size_t position) {
    const auto& children = parent.transform().children();
    return position < children.size() ? children[position].get() : nullptr;
}

template <class T>
T* componentOfChild(const platform::GameObject& parent, size_t position) {
    platform::GameObject* g = childAt(parent, position);
    return g ? g->getComponent<T>() : nullptr;
}

// Shortest decimal text of a float: 3 -> "3", 2.5 -> "2.5".
std::string shortFloat(float value);

}  // namespace retention::UI
