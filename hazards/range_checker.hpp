#pragma once
// RangeChecker: on a turret with a 3D trigger, keeps the scene objects inside it whose tag is
// one of `tags`, in order of entry. An object is listed once per entry (two colliders, two
// entries); one exit removes one entry. No tag test on leaving.
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/ref.hpp"

namespace platform {
class Collider;
}

namespace hazards {

class RangeChecker : public platform::Behaviour<RangeChecker> {
public:
    std::vector<std::string> tags;                         // scene value
    std::vector<platform::Ref<platform::GameObject>> m_targets;  // order of entry

    // The live list itself. An entry whose object was destroyed without leaving reads as missing.
    std::vector<platform::Ref<platform::GameObject>>& GetValidTargets() { return m_targets; }
    bool InRange(const platform::GameObject* go) const;

    void awake() override;  // makes room for the targets usually in range
    void onTriggerEnter(platform::Collider& other) override;
    void onTriggerExit(platform::Collider& other) override;
};

}  // namespace hazards
