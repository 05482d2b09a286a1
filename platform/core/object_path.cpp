/*
 * Writes a scene object's place as a path of names and finds the object again from that text.
 * Writing climbs the parents to the root and emits the names in reverse; finding splits the whole
 * path first, then descends one level per segment. Both sides count siblings of the same name in
 * the same order, the engine's object list for roots and the child list below them, so a path
 * holds only while names and that order stay as they were.
 */
#include "platform/core/object_path.hpp"

#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"

namespace platform {

namespace {
void appendEscaped(std::string& out, std::string_view name) {
    for (const char c : name) {
        if (c == '/' || c == '#' || c == '\\') out += '\\';
        out += c;
    }
}

// Shared by the writer's count and the finder's, so templates shift neither.
bool isRoot(const GameObject& g) { return !g.isTemplate() && g.transform().parent() == nullptr; }

// The object's index among the earlier siblings of its name.
int sameNameIndex(const GameObject& object) {
    // For siblings A, B, A the second A gets 1: the first A counts, B does not, and the walk stops
    // at the object itself.
    int index = 0;
    if (const GameObject* parent = object.transform().parent()) {
        for (const auto& child : parent->transform().children()) {
            const GameObject* g = child.get();
            if (g == &object) break;
            if (g && g->name() == object.name()) ++index;
        }
        return index;
    }
    for (const GameObject* g : object.engine().objects()) {
        if (g == &object) break;
        if (g && isRoot(*g) && g->name() == object.name()) ++index;
    }
    return index;
}

struct Segment {
    std::string name;
    int index = 0;
};

// "A/B#2/C" into its segments; false when malformed.
bool splitPath(std::string_view path, std::vector<Segment>& out) {
    Segment s;
    bool inIndex = false;
    std::string digits;
    // Closes a segment at each '/' and once at the end of the text, so "", "A//B" and "A/" all
    // fail on an empty name.
    auto finish = [&]() {
        if (inIndex) {
            // At most six digits keeps stoi within int, so it cannot throw.
            if (digits.empty() || digits.size() > 6) return false;
            s.index = std::stoi(digits);
        }
        if (s.name.empty()) return false;
        out.push_back(std::move(s));
        s = Segment{};
        inIndex = false;
        digits.clear();
        return true;
    };
    for (size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        // The escaped character joins the name without being read as a separator: "A\/B" is one
        // segment named "A/B". A lone '\' at the very end is kept as part of the name.
        if (c == '\\' && i + 1 < path.size() && !inIndex) {
            s.name += path[++i];
        } else if (c == '/') {
            if (!finish()) return false;
        } else if (c == '#' && !inIndex) {
            inIndex = true;
        } else if (inIndex) {
            if (c < '0' || c > '9') return false;
            digits += c;
        } else {
            s.name += c;
        }
    }
    return finish();
}
}  // namespace

std::string objectPath(const GameObject& object) {
    std::vector<const GameObject*> chain;
    for (const GameObject* g = &object; g; g = g->transform().parent()) chain.push_back(g);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!out.empty()) out += '/';
        appendEscaped(out, (*it)->name());
        // Index 0 is left out, and a segment without '#' parses back to 0.
        if (const int index = sameNameIndex(**it); index > 0) out += "#" + std::to_string(index);
    }
    return out;
}

GameObject* findObjectByPath(const Engine& engine, std::string_view path) {
    std::vector<Segment> segments;
    // A successful split yields at least one segment, which makes segments[0] below valid.
    if (!splitPath(path, segments)) return nullptr;
    GameObject* at = nullptr;
    int seen = 0;
    for (GameObject* g : engine.objects())
        if (g && isRoot(*g) && g->name() == segments[0].name && seen++ == segments[0].index) {
            at = g;
            break;
        }
    for (size_t i = 1; at && i < segments.size(); ++i) {
        GameObject* next = nullptr;
        seen = 0;
        for (const auto& child : at->transform().children()) {
            GameObject* g = child.get();
            // The count advances only on a name match. For index 1 the first match compares 0 with
            // 1 and moves on; the second is taken.
            if (g && g->name() == segments[i].name && seen++ == segments[i].index) {
                next = g;
                break;
            }
        }
        // A level without a match leaves null here, which ends the descent and becomes the result.
        at = next;
    }
    return at;
}

}  // namespace platform
