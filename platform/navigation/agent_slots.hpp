#pragma once
// AgentSlots: a navigation's table of its agents, one entry per NavMeshAgent, found through
// the agent's slot_; the slot of a removed agent is used again. Entry is the navigation's
// own record and holds the agent as `Ref<NavMeshAgent> agent`.
#include <cstddef>
#include <vector>

#include "platform/core/ref.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"

namespace platform {

template <class Entry>
class AgentSlots {
public:
    // A fresh entry for an agent not yet in the table.
    Entry& add(NavMeshAgent& a) {
        size_t slot = 0;
        while (slot < entries_.size() && entries_[slot].agent.id() != Id{}) ++slot;
        if (slot == entries_.size()) entries_.emplace_back();
        Entry& e = entries_[slot];
        e = Entry{};
        e.agent = a;
        a.slot_ = int(slot);
        return e;
    }
    // Forgets the agent's entry (the caller has taken it out of its crowd first).
    void remove(NavMeshAgent& a) {
        if (Entry* e = find(a)) *e = Entry{};
        a.slot_ = -1;
    }
    Entry* find(const NavMeshAgent& a) {
        return a.slot_ >= 0 && size_t(a.slot_) < entries_.size() ? &entries_[size_t(a.slot_)] : nullptr;
    }
    const Entry* find(const NavMeshAgent& a) const {
        return a.slot_ >= 0 && size_t(a.slot_) < entries_.size() ? &entries_[size_t(a.slot_)] : nullptr;
    }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};

}  // namespace platform
