/*
 * Keeps a list of tagged objects up to date from trigger entries and exits, and answers whether an
 * object is on it.
 */
#include "hazards/range_checker.hpp"

#include "platform/physics/physics_collider.hpp"

namespace hazards {

bool RangeChecker::InRange(const platform::GameObject* go) const {
    // A destroyed entry reads as null, so without this test a null argument would match it.
    if (!go) return false;
    for (const auto& t : m_targets)
        if (t.get() == go) return true;
    return false;
}

void RangeChecker::awake() {
    // Entries are added as objects come into range in play; more than this are rare.
    constexpr size_t kTargetsRoom = 16;
    m_targets.reserve(kTargetsRoom);
}

void RangeChecker::onTriggerEnter(platform::Collider& other) {
    platform::GameObject& go = other.gameObject();
    for (const std::string& tag : tags)
        if (go.compareTag(tag)) {
            m_targets.emplace_back(&go);
            // Stops at the first matching tag, so a repeated tag cannot list one entry twice.
            return;
        }
}

void RangeChecker::onTriggerExit(platform::Collider& other) {
    platform::GameObject* go = &other.gameObject();
    for (auto it = m_targets.begin(); it != m_targets.end(); ++it)
        if (it->get() == go) {
            m_targets.erase(it);
            // Erasing invalidates the iterator, so the loop must end here.
            return;
        }
}

}  // namespace hazards
