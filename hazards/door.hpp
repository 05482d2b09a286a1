#pragma once
// A door on the course: the object tagged "Respawn" that enters its trigger opens it with
// one key of the shared key count (the door disappears); without a key it stays shut.
#include "platform/core/component.hpp"

namespace platform {
class Collider;
}

namespace hazards {

class Door : public platform::Behaviour<Door> {
public:
    void onTriggerEnter(platform::Collider& other) override;
};

}  // namespace hazards
