#pragma once
// Base of everything a weak handle can name: scene objects and components.
#include "platform/core/id.hpp"

namespace platform {

class Object {
public:
    virtual ~Object() = default;
    Id id() const { return id_; }

protected:
    Object() = default;
    // Copies never share identity: a copy gets its own id when it is registered.
    Object(const Object&) {}
    Object& operator=(const Object&) { return *this; }

private:
    friend class Registry;
    Id id_{};
};

}  // namespace platform
