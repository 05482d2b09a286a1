#pragma once
// A key on the course: the object tagged "Respawn" that enters its trigger picks it up
// (the shared key count grows by one) and the key disappears.
#include "platform/core/component.hpp"

namespace platform {
class Collider;
}

namespace hazards {

class Key : public platform::Behaviour<Key> {
public:
    void onTriggerEnter(platform::Collider& other) override;
};

}  // namespace hazards
